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
    // Frames per run through the stages; longer spans go through in runs of this length. A whole number of the
    // half-bands' steps, so that no stage writes past a stream's room.
    static constexpr std::size_t runFrames = 64;
    static_assert(runFrames % 4 == 0, "the half-bands take four samples a step");

    // Shapes `count` frames in place, stereo interleaved (left, right, left, ...).
    template <typename Curve>
    void process(float* frames, std::size_t count, const Curve& curve) noexcept
    {
        for (std::size_t start = 0; start < count; start += runFrames)
            processRun(frames + 2 * start, std::min(runFrames, count - start), curve);
    }

    // Runs the baseline build even where the processor has AVX2; both give the same floats.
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

    // A stream of stereo samples: `history` samples kept from the runs before, then room for a run of
    // `capacity` and one more. A stage's last step may fill up to three samples past a short run's end, never
    // past a full run's, which is a whole number of steps.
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
        if (wide)
        {
            upWide(count);
            shapeWide(count, curve);
            downWide(count);
        }
        else
        {
            upBaseline(count);
            shapeBaseline(count, curve);
            downBaseline(count);
        }
        std::copy(output.data(), output.data() + 2 * count, frames);

        input.carry(count);
        doubled.carry(2 * count);
        quadFirsts.carry(2 * count);
        quadSeconds.carry(2 * count);
        downFirsts.carry(count);
        downSeconds.carry(count);
    }

    // Each stage of a run is built for the baseline processor and for AVX2: the half-bands' sums and the curves
    // are IEEE operations lane by lane with no fused multiply-add, so both builds give the same floats. The
    // curve's loops are a function of their own, small enough that the curve's maths is inlined into them.
    HALVO_WIDE_BUILD void upWide(std::size_t count) noexcept { up(count); }
    void upBaseline(std::size_t count) noexcept { up(count); }
    template <typename Curve>
    HALVO_WIDE_BUILD void shapeWide(std::size_t count, const Curve& curve) noexcept
    {
        shape(count, curve);
    }
    template <typename Curve>
    void shapeBaseline(std::size_t count, const Curve& curve) noexcept
    {
        shape(count, curve);
    }
    HALVO_WIDE_BUILD void downWide(std::size_t count) noexcept { down(count); }
    void downBaseline(std::size_t count) noexcept { down(count); }

    // From the input run to four times the rate.
    HALVO_INLINE_INTO_BOTH_WIDTHS void up(std::size_t count) noexcept
    {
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
    }

    // The curve on the sub-samples of this run's frames: the firsts from the one carried over, so that a curve
    // changed between runs applies from a frame's first sub-sample on. Plain loops over the floats, which
    // vectorise.
    template <typename Curve>
    HALVO_INLINE_INTO_BOTH_WIDTHS void shape(std::size_t count, const Curve& curve) noexcept
    {
        for (float* v = quadFirsts.at(0) - 2; v != quadFirsts.at(2 * count) - 2; ++v)
            *v = curve(*v);
        for (float* v = quadSeconds.at(0); v != quadSeconds.at(2 * count); ++v)
            *v = curve(*v);
    }

    // Back to twice the rate, the even outputs to one stream and the odd to another, and down again to the
    // output run.
    HALVO_INLINE_INTO_BOTH_WIDTHS void down(std::size_t count) noexcept
    {
        halfband::downsample<doubleRateK>(downTaps4x, quadFirsts.at(0) - 2, quadSeconds.at(0), 2 * count,
                                          [this](std::size_t p, const float* out) {
            std::copy(out, out + 2, downFirsts.at(p / 2));
            std::copy(out + 2, out + 4, downSeconds.at(p / 2));
        });
        halfband::downsample<baseRateK>(downTaps2x, downFirsts.at(0), downSeconds.at(0), count,
                                        [this](std::size_t n, const float* out) {
            std::copy(out, out + 4, output.data() + 2 * n);
        });
    }

    // The upsamplers' taps are doubled so that the gain stays 1.
    alignas(32) halfband::LaneTaps<baseRateK> upTaps2x = halfband::oddTaps<baseRateK>(baseRateBeta, 2.0);
    alignas(32) halfband::LaneTaps<doubleRateK> upTaps4x = halfband::oddTaps<doubleRateK>(doubleRateBeta, 2.0);
    alignas(32) halfband::LaneTaps<doubleRateK> downTaps4x = halfband::oddTaps<doubleRateK>(doubleRateBeta, 1.0);
    alignas(32) halfband::LaneTaps<baseRateK> downTaps2x = halfband::oddTaps<baseRateK>(baseRateBeta, 1.0);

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
