#pragma once

#include "Voice.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace duzazederu::instrument
{
// A voice that is re-struck or stolen while it sounds starts again from silence, which alone would drop its
// output from its last value to 0 in one sample: a click. Its last output on each side is carried on
// instead and faded out, r <- r f every frame with f = 10^(-3 / (T sr)), 60 dB down after T = 10 ms: long
// against one sample, short against any note.
class RestartFade
{
public:
    static constexpr double seconds = 0.01;

    void prepare(double sampleRate) noexcept
    {
        factor = static_cast<float>(std::pow(10.0, -3.0 / (seconds * sampleRate)));
        clear();
    }

    void clear() noexcept
    {
        lastOutputs.fill({});
        fading = {};
    }

    // The slot's output on each side at the last frame rendered; 0 once it has fallen silent.
    void remember(std::size_t slot, float left, float right) noexcept { lastOutputs[slot] = { left, right }; }

    // The slots (one bit each) that started again since the last frames rendered: their last outputs fade.
    void restart(std::uint32_t slots) noexcept
    {
        for (std::size_t slot = 0; slots != 0; ++slot, slots >>= 1)
        {
            if ((slots & 1u) == 0)
                continue;
            fading.left += lastOutputs[slot].left;
            fading.right += lastOutputs[slot].right;
            lastOutputs[slot] = {};
        }
    }

    // Adds what still fades to the voices' mix.
    void addTo(float* left, float* right, std::size_t frames) noexcept
    {
        if (fading.left == 0.0f && fading.right == 0.0f)
            return;
        for (std::size_t i = 0; i < frames; ++i)
        {
            left[i] += fading.left;
            right[i] += fading.right;
            fading.left *= factor;
            fading.right *= factor;
        }
        // Far below hearing; cleared before it turns subnormal.
        if (std::fabs(fading.left) < silent && std::fabs(fading.right) < silent)
            fading = {};
    }

private:
    struct Pair
    {
        float left = 0.0f;
        float right = 0.0f;
    };
    static constexpr float silent = 1.0e-12f;

    float factor = 0.0f;
    std::array<Pair, voiceCount> lastOutputs {};
    Pair fading;
};
} // namespace duzazederu::instrument
