#pragma once

#include "LineLengths.h"
#include "TankLines.h"
#include "TankTuning.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>

namespace duzazederu
{
// Householder feedback network over lineCount damped tank lines, line k base_k * scale ms long with the decay
// gain g_k of its length (TankTuning). q_k is line k read at its length and damped, sum the sum of all q_k.
// Line k then takes 0.3 d + g_k ((q_k - (2 / lineCount) sum) (1 - f) - sigma_k f s), with d = dL and
// sigma_k = +1 on even lines, d = dR and sigma_k = -1 on odd ones: f = 0 is the plain orthogonal scattering,
// f > 0 feeds a shimmer signal s in with alternating signs.
template <std::size_t lineCount>
class ScatteringTank
{
    static_assert(lineCount % 2 == 0, "the lines alternate between the sides");

public:
    // 0.4 x (the sum of the even-line q_k, the sum of the odd-line q_k), and the sum of all q_k.
    struct Output
    {
        StereoPair late;
        float sum;
    };

    void prepare(double sampleRate)
    {
        rate = sampleRate;
        lines.resize(tankLineLength.at(rate));
        dampingStates.fill(0.0f);
    }

    void tune(const std::array<double, lineCount>& baseMilliseconds, double scale, float decaySeconds) noexcept
    {
        if (tuning.update(baseMilliseconds.data(), lineCount, scale, decaySeconds, rate))
            for (std::size_t k = 0; k < lineCount; ++k)
                lines.setTap(taps, k, tuning.samples(k));
    }

    // diffused is the diffused input pair (dL, dR), a the damping coefficient.
    Output scatter(StereoPair diffused, float a, float shimmer, float shimmerFeedback) noexcept
    {
        const Frame r = lines.read(taps);
        // The damping one-poles side by side, each memory flushed to 0 below 1e-25 by a select.
        Frame q {};
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            const float y = onePoleStep(dampingStates[k], r[k], a);
            q[k] = isBelowFlushThreshold(y, flushThreshold1e25) ? 0.0f : y;
        }
        dampingStates = q;
        float sum = 0.0f;
        for (std::size_t k = 0; k < lineCount; ++k)
            sum += q[k];

        constexpr float scattering = 2.0f / static_cast<float>(lineCount);
        const float keep = 1.0f - shimmerFeedback;
        const float fed = shimmerFeedback * shimmer;
        Frame feed {};
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            const bool isEven = k % 2 == 0;
            const float d = isEven ? diffused.left : diffused.right;
            const float sigmaFed = isEven ? fed : -fed;
            feed[k] = injection * d + tuning.gain(k) * ((q[k] - scattering * sum) * keep - sigmaFed);
        }
        lines.write(feed);
        StereoPair even { 0.0f, 0.0f };
        for (std::size_t k = 0; k < lineCount; k += 2)
        {
            even.left += q[k];
            even.right += q[k + 1];
        }
        return { { lateLevel * even.left, lateLevel * even.right }, sum };
    }

private:
    static constexpr float injection = 0.3f;
    static constexpr float lateLevel = 0.4f;

    double rate = 48000.0;
    using Frame = typename TankLines<lineCount>::Frame;

    TankLines<lineCount> lines;
    typename TankLines<lineCount>::Taps taps;
    std::array<float, lineCount> dampingStates {};
    TankTuning tuning;
};
} // namespace duzazederu
