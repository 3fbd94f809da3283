#pragma once

#include "HalfBandFir.h"
#include "WideBuild.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// Four-times oversampled waveshaper for both channels: up to twice the rate and again to four times through
// linear-phase half-bands, the caller's curve on every sub-sample, and down through the same two half-bands.
// Designs, as fractions of the base rate sr:
// - between sr and 2 sr, K = 9 (35 taps, Kaiser beta 4): flat within 0.1 dB to 0.41 sr (18 kHz at 44.1 kHz);
// - between 2 sr and 4 sr, K = 3 (11 taps, beta 5).
// Together they leave fewer aliases than the curve's own harmonics above twice the oversampled Nyquist
// frequency fold back, which no four-times oversampler can remove.
// A straight line comes out delayed by exactly `latency` frames with linear phase: the up- and down-samplers
// delay by 4 K1 - 1 frames at 2 sr and 4 K2 - 1 at 4 sr, and one frame at each higher rate makes the sum whole.
// Frames go through a run at a time, each stage over the whole run, so that every loop vectorises and no
// sample is read back just after it was stored.
namespace duzazederu
{
class OversampledWaveshaper
{
public:
    static constexpr int factor = 4;
    static constexpr std::int32_t latency = 21;
    // Frames per run through the stages; longer spans go through in runs of this length.
    static constexpr std::size_t runFrames = 64;

    // Shapes `count` frames in place, stereo interleaved (left, right, left, ...).
    template <typename Curve>
    void process(float* frames, std::size_t count, const Curve& curve) noexcept
    {
        for (std::size_t start = 0; start < count; start += runFrames)
            processRun(frames + 2 * start, std::min(runFrames, count - start), curve);
    }

    // Runs the curve's baseline build even where the processor has AVX2; both give the same floats.
    void useBaselineBuild() noexcept { wide = false; }

    void reset() noexcept
    {
        input.reset();
        doubled.reset();
        quadFirsts.reset();
        quadSeconds.reset();
        downFirsts.reset();
        downSeconds.reset();
    }

private:
    static constexpr std::size_t baseRateK = 9;
    static constexpr double baseRateBeta = 4.0;
    static constexpr std::size_t doubleRateK = 3;
    static constexpr double doubleRateBeta = 5.0;
    static_assert(latency == 2 * baseRateK + doubleRateK, "(4 K1 - 1) / 2 + (4 K2 - 1) / 4 + 1/2 + 1/4 frames");

    struct Span
    {
        float* begin;
        float* end;
    };

    // The curve on every float of two spans: plain loops, which vectorise, built for the baseline processor and
    // for AVX2 (the curves are IEEE operations lane by lane, so both give the same floats).
    template <typename Curve>
    static HALVO_INLINE_INTO_BOTH_WIDTHS void shape(Span a, Span b, const Curve& curve) noexcept
    {
        for (float* v = a.begin; v != a.end; ++v)
            *v = curve(*v);
        for (float* v = b.begin; v != b.end; ++v)
            *v = curve(*v);
    }
    template <typename Curve>
    static HALVO_WIDE_BUILD void shapeWide(Span a, Span b, const Curve& curve) noexcept
    {
        shape(a, b, curve);
    }
    template <typename Curve>
    static void shapeBaseline(Span a, Span b, const Curve& curve) noexcept
    {
        shape(a, b, curve);
    }

    // A stream of stereo samples: `history` samples kept from the runs before, then room for a run of
    // `capacity` (one more, which a stage's second lane may fill past an odd count).
    template <std::size_t history, std::size_t capacity>
    struct Stream
    {
        std::array<float, 2 * (history + capacity + 1)> samples {};

        float* at(std::size_t n) noexcept { return samples.data() + 2 * (history + n); }
        // The `history` samples before n become those before at(0).
        void carry(std::size_t n) noexcept
        {
            std::copy(samples.data() + 2 * n, samples.data() + 2 * (n + history), samples.data());
        }
        void reset() noexcept { samples = {}; }
    };

    template <typename Curve>
    void processRun(float* frames, std::size_t count, const Curve& curve) noexcept
    {
        std::copy(frames, frames + 2 * count, input.at(0));
        // Twice the rate: sample 2n + 1 of the doubled stream is input n's centre branch and 2n + 2 its
        // interpolation; sample 0 is the last run's final interpolation.
        halfband::upsample<baseRateK>(upTaps2x, input.at(0), count,
                                      [this](std::size_t n, const float* a, const float* b) {
            float* out = doubled.at(2 * n);
            for (std::size_t lane = 0; lane < 2; ++lane)
            {
                out[lane] = a[lane];
                out[2 + lane] = b[lane];
                out[4 + lane] = a[2 + lane];
                out[6 + lane] = b[2 + lane];
            }
        });
        // Four times: of each doubled sample m, the centre branch is sub-sample pair m's second and the
        // interpolation pair m + 1's first.
        halfband::upsample<doubleRateK>(upTaps4x, doubled.at(0) - 2, 2 * count,
                                        [this](std::size_t m, const float* c, const float* d) {
            std::copy(c, c + 4, quadSeconds.at(m));
            std::copy(d, d + 4, quadFirsts.at(m));
        });
        // The curve on the sub-samples of this run's frames: the firsts from the one carried over, so that a
        // curve changed between runs applies from a frame's first sub-sample on.
        const Span firsts { quadFirsts.at(0) - 2, quadFirsts.at(2 * count) - 2 };
        const Span seconds { quadSeconds.at(0), quadSeconds.at(2 * count) };
        if (wide)
            shapeWide(firsts, seconds, curve);
        else
            shapeBaseline(firsts, seconds, curve);
        // Back to twice the rate, the even outputs to one stream and the odd to another, and down again.
        halfband::downsample<doubleRateK>(downTaps4x, quadFirsts.at(0) - 2, quadSeconds.at(0), 2 * count,
                                          [this](std::size_t p, const float* out) {
            std::copy(out, out + 2, downFirsts.at(p / 2));
            std::copy(out + 2, out + 4, downSeconds.at(p / 2));
        });
        halfband::downsample<baseRateK>(downTaps2x, downFirsts.at(0), downSeconds.at(0), count,
                                        [this](std::size_t n, const float* out) {
            std::copy(out, out + 4, output.data() + 2 * n);
        });
        std::copy(output.data(), output.data() + 2 * count, frames);

        input.carry(count);
        doubled.carry(2 * count);
        quadFirsts.carry(2 * count);
        quadSeconds.carry(2 * count);
        downFirsts.carry(count);
        downSeconds.carry(count);
    }

    // The upsamplers' taps are doubled so that the gain stays 1.
    alignas(16) halfband::LaneTaps<baseRateK> upTaps2x = halfband::oddTaps<baseRateK>(baseRateBeta, 2.0);
    alignas(16) halfband::LaneTaps<doubleRateK> upTaps4x = halfband::oddTaps<doubleRateK>(doubleRateBeta, 2.0);
    alignas(16) halfband::LaneTaps<doubleRateK> downTaps4x = halfband::oddTaps<doubleRateK>(doubleRateBeta, 1.0);
    alignas(16) halfband::LaneTaps<baseRateK> downTaps2x = halfband::oddTaps<baseRateK>(baseRateBeta, 1.0);

    bool wide = processorHasWideVectors();

    // Histories: what each stage reads before the run's first sample. The doubled stream and the
    // sub-samples' firsts keep one more, the sample carried over between the two halves of a frame.
    Stream<2 * baseRateK - 1, runFrames> input;
    Stream<2 * doubleRateK, 2 * runFrames + 1> doubled;
    Stream<2 * doubleRateK, 2 * runFrames> quadFirsts;
    Stream<doubleRateK, 2 * runFrames> quadSeconds;
    Stream<2 * baseRateK - 1, runFrames> downFirsts;
    Stream<baseRateK, runFrames> downSeconds;
    std::array<float, 2 * (runFrames + 1)> output {};
};
} // namespace duzazederu
