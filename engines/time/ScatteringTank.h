#pragma once

#include "LineLengths.h"
#include "ReverbLine.h"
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
        resizeLines(lines, tankLineLength, rate);
        dampingStates.fill(0.0f);
    }

    void tune(const std::array<double, lineCount>& baseMilliseconds, double scale, float decaySeconds) noexcept
    {
        if (tuning.update(baseMilliseconds.data(), lineCount, scale, decaySeconds, rate))
            for (std::size_t k = 0; k < lineCount; ++k)
                taps[k] = lines[k].tap(tuning.samples(k));
    }

    // diffused is the diffused input pair (dL, dR), a the damping coefficient.
    Output scatter(StereoPair diffused, float a, float shimmer, float shimmerFeedback) noexcept
    {
        std::array<float, lineCount> q {};
        float sum = 0.0f;
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            q[k] = onePole(dampingStates[k], lines[k].read(taps[k]), a, flushThreshold1e25);
            sum += q[k];
        }

        constexpr float scattering = 2.0f / static_cast<float>(lineCount);
        const float keep = 1.0f - shimmerFeedback;
        const float fed = shimmerFeedback * shimmer;
        StereoPair even { 0.0f, 0.0f };
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            const bool isEven = k % 2 == 0;
            const float d = isEven ? diffused.left : diffused.right;
            const float sigmaFed = isEven ? fed : -fed;
            lines[k].write(injection * d + tuning.gain(k) * ((q[k] - scattering * sum) * keep - sigmaFed));
            (isEven ? even.left : even.right) += q[k];
        }
        return { { lateLevel * even.left, lateLevel * even.right }, sum };
    }

private:
    static constexpr float injection = 0.3f;
    static constexpr float lateLevel = 0.4f;

    double rate = 48000.0;
    std::array<ReverbLine, lineCount> lines;
    std::array<ReverbLine::Tap, lineCount> taps;
    std::array<float, lineCount> dampingStates {};
    TankTuning tuning;
};
} // namespace duzazederu
