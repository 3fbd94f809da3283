#pragma once

#include "StereoPair.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
// A stereo pair delayed by a whole number of frames L: out[n] = in[n - L], silence for the first L frames.
// With L = 0 the pair passes unchanged.
class StereoDelay
{
public:
    // Sets L and clears the delay; only a longer delay allocates.
    void resize(std::int32_t frames)
    {
        pending.assign(static_cast<std::size_t>(frames > 0 ? frames : 0), StereoPair { 0.0f, 0.0f });
        next = 0;
    }

    std::int32_t frames() const noexcept { return static_cast<std::int32_t>(pending.size()); }

    StereoPair process(StereoPair in) noexcept
    {
        if (pending.empty())
            return in;
        const StereoPair out = pending[next];
        pending[next] = in;
        next = next + 1 == pending.size() ? 0 : next + 1;
        return out;
    }

private:
    std::vector<StereoPair> pending;
    std::size_t next = 0;
};
} // namespace duzazederu
