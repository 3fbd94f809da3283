#pragma once

#include "catalog/Descriptor.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace duzazederu
{
// Whether a product's first count controls (at most maxParameters) and its rate are bit for bit those of the
// last call, so that whatever it derives from them alone (designs, gains, a batch of frames worked out ahead)
// still holds. It starts empty; forget() empties it again.
class HeldControls
{
public:
    bool holdStill(const float* p, std::size_t count, double sampleRate) noexcept
    {
        const std::size_t bytes = count * sizeof(float);
        if (known && sampleRate == lastRate && std::memcmp(p, last.data(), bytes) == 0)
            return true;
        std::memcpy(last.data(), p, bytes);
        lastRate = sampleRate;
        known = true;
        return false;
    }

    void forget() noexcept { known = false; }

private:
    std::array<float, maxParameters> last {};
    double lastRate = 0.0;
    bool known = false;
};
} // namespace duzazederu
