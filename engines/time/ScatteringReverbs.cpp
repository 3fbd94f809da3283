// The Householder feedback networks: the eight-line chamber, the room with its early image taps and the
// pitch-fed reverb with a pitch shifter inside the scattering.
#include "ReverbAllPass.h"
#include "TimeEngine.h"
#include "engines/common/MathConstants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// Line k is (23 + 9.71 k) ms long in the chamber and (11 + 6.83 k) ms in the room, at size 1.
constexpr auto chamberLines = evenlySpacedLines<8>(23.0, 9.71);
constexpr auto roomLines = evenlySpacedLines<4>(11.0, 6.83);

constexpr float injection = 0.3f;
constexpr float lateLevel = 0.4f;

// Early image taps of the room: tap n has weight 0.24 - 0.025 n and sits b_n = 3.1 + 4.7 n ms (left sum)
// or b_n + 1.7 ms (right sum) times the size after the pre-delay. The left sum reads the left line for
// even n and the right line for odd n; the right sum reads the other line.
constexpr double rightTapLag = 1.7;

// The pitch shifter's fixed read offset behind its 60 ms window.
constexpr double shifterOffsetSeconds = 0.002;
} // namespace

// Input diffusion of the chamber-like networks: one all-pass per side, 3.7 ms left and 6.1 ms right.
StereoPair TimeEngine::diffuseInput(const ReverbInput& in) noexcept
{
    const float e = in.roles.diffusion;
    return { allPass(diffuserLines[0], millisecondsToSamples(3.7, rate), e, in.left),
             allPass(diffuserLines[1], millisecondsToSamples(6.1, rate), e, in.right) };
}

// Householder network over the first lineCount tank lines, whose lengths and gains tankTuning holds.
// q_k is line k read at its nominal length and damped, sum the sum of all q_k. Line k then takes
// 0.3 d + g_k ((q_k - (2 / lineCount) sum) (1 - f) - sigma_k f s), with d = dL and sigma_k = +1 on even
// lines, d = dR and sigma_k = -1 on odd ones: f = 0 is the plain orthogonal scattering.
template <std::size_t lineCount>
TimeEngine::ScatterOutput TimeEngine::scatter(StereoPair diffused, float a, float shimmer,
                                              float shimmerFeedback) noexcept
{
    std::array<float, lineCount> q {};
    float sum = 0.0f;
    for (std::size_t k = 0; k < lineCount; ++k)
    {
        q[k] = onePole(dampingStates[k], tankLines[k].read(tankTuning.samples(k)), a, flushThreshold1e25);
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
        tankLines[k].write(injection * d + tankTuning.gain(k) * ((q[k] - scattering * sum) * keep - sigmaFed));
        (isEven ? even.left : even.right) += q[k];
    }
    return { { lateLevel * even.left, lateLevel * even.right }, sum };
}

StereoPair TimeEngine::aldrune(const ReverbInput& in) noexcept
{
    tankTuning.update(chamberLines.data(), chamberLines.size(), in.roles.size, in.roles.decay, rate);
    return scatter<chamberLines.size()>(diffuseInput(in), in.dampingCoefficient, 0.0f, 0.0f).late;
}

// The room: a four-line late network and six early taps read from the pre-delay lines after this
// frame's input went in, crossfaded by "earlylate".
StereoPair TimeEngine::delvaro(const float* p, const ReverbInput& in) noexcept
{
    const float earlyLate = p[1];

    tankTuning.update(roomLines.data(), roomLines.size(), in.roles.size, in.roles.decay, rate);
    const StereoPair late = scatter<roomLines.size()>(diffuseInput(in), in.dampingCoefficient, 0.0f, 0.0f).late;

    const ImageTapDelays& delays =
        imageTapDelays.get({ in.roles.size, in.roles.predelay }, [this](std::pair<float, float> key) {
            const double size = key.first;
            const double predelay = key.second;
            ImageTapDelays taps {};
            for (std::size_t n = 0; n < imageTapCount; ++n)
            {
                const double base = 3.1 + 4.7 * static_cast<double>(n);
                taps.left[n] = millisecondsToSamples(base * size + predelay, rate);
                taps.right[n] = millisecondsToSamples((base + rightTapLag) * size + predelay, rate);
            }
            return taps;
        });
    StereoPair early { 0.0f, 0.0f };
    for (std::size_t n = 0; n < imageTapCount; ++n)
    {
        const auto weight = static_cast<float>(0.24 - 0.025 * static_cast<double>(n));
        early.left += weight * mainLines[n % 2].read(delays.left[n]);
        early.right += weight * mainLines[1 - n % 2].read(delays.right[n]);
    }

    const float earlyPart = 1.0f - earlyLate;
    return { early.left * earlyPart + late.left * earlyLate, early.right * earlyPart + late.right * earlyLate };
}

// Two taps 180 degrees apart sweep a 60 ms window of the first auxiliary line at the rate that shifts the
// pitch by rho = 2^(shift / 12); each tap fades in and out with a raised cosine. Returns the shifted signal.
float TimeEngine::shiftPitch(float shiftSemitones) noexcept
{
    const double step = pitchStep.get(shiftSemitones, [this](float shift) {
        return (1.0 - std::pow(2.0, static_cast<double>(shift) / 12.0)) / pitchWindow;
    });
    advancePhase(pitchPhase, step);
    double other = pitchPhase + 0.5;
    other -= std::floor(other);

    const double offset = shifterOffsetSeconds * rate;
    const float tapA = auxiliaryLines[0].read(std::max(1.0, pitchPhase * 0.06 * rate + offset));
    const float tapB = auxiliaryLines[0].read(std::max(1.0, other * 0.06 * rate + offset));
    const auto fade = static_cast<float>(0.5 - 0.5 * std::cos(twoPi * pitchPhase));
    return tapB * (1.0f - fade) + tapA * fade;
}

// The chamber network with the pitch-shifted, sign-alternating sum of its lines fed back into it.
StereoPair TimeEngine::kolvina(const float* p, const ReverbInput& in) noexcept
{
    const float shift = p[0];
    const float feedback = p[2];

    tankTuning.update(chamberLines.data(), chamberLines.size(), in.roles.size, in.roles.decay, rate);
    const StereoPair diffused = diffuseInput(in);
    const float shifted = shiftPitch(shift);
    const ScatterOutput out = scatter<chamberLines.size()>(diffused, in.dampingCoefficient, shifted, feedback);
    auxiliaryLines[0].write(out.sum / 8.0f);
    return out.late;
}
} // namespace duzazederu
