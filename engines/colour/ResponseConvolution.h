#pragma once

#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
// Both channels through one impulse response h of n <= 2048 samples, the direct sum every frame:
// v[k] = sum over j < n of h[j] x[k - j], no latency. Each channel's history is written twice, 2048 samples
// apart, so that the last n inputs always lie side by side against the response stored back to front, and the
// sum runs as one contiguous dot product (eight lanes at a time, several chains in flight). The response is
// kept eight times, shifted by 0 to 7 samples, so that the product always reads the history from a whole
// group of eight: no read straddles two cache lines. The newest input meets h[0] straight from the caller and
// is stored after the sum, so the reads never wait on a store still on its way to memory.
//
// A new response takes over from the one playing by a 20 ms crossfade of the two sums over the same history,
// so that a change never clicks; only right after prepare, with silent histories, does it take over at once.
class ResponseConvolution
{
public:
    static constexpr std::size_t longest = 2048;

    ResponseConvolution() noexcept;

    // Sizes and silences the histories, ends any crossfade; the response stays.
    void prepare(double sampleRate);

    // Keeps the first min(count, 2048) samples; none at all become a unit impulse, which passes the input.
    void setResponse(const float* samples, std::size_t count);
    const std::vector<float>& response() const noexcept { return kept; }

    StereoPair process(StereoPair x) noexcept;
    // The same for `count` frames of left and right into out, frame by frame the same floats.
    void process(const float* inLeft, const float* inRight, StereoPair* out, std::size_t count) noexcept;

    // The sum of taps[i] x[i] over i < length, a multiple of 32, for each channel: built for the baseline
    // processor and for AVX2 with fused multiply-add, which round within a float's last places of each other.
    using DotProduct = StereoPair (*)(const float* taps, const float* left, const float* right,
                                      std::size_t length) noexcept;
    static StereoPair dotProductBaseline(const float* taps, const float* left, const float* right,
                                         std::size_t length) noexcept;
    static StereoPair dotProductFused(const float* taps, const float* left, const float* right,
                                      std::size_t length) noexcept;
    // The sums of four frames in a row: frame d takes the taps `length` floats after frame d - 1's, all four the
    // same history, each the float the dot product above gives. The wide build runs where the processor has
    // AVX-512 as well as fused multiply-add; elsewhere it is the one-by-one build.
    using FourDotProducts = void (*)(const float* taps, const float* left, const float* right, std::size_t length,
                                     StereoPair (&sums)[4]) noexcept;
    static void fourDotProductsOneByOne(const float* taps, const float* left, const float* right, std::size_t length,
                                        StereoPair (&sums)[4]) noexcept;
    static bool processorRunsWideBuild() noexcept;
    static void fourDotProductsWide(const float* taps, const float* left, const float* right, std::size_t length,
                                    StereoPair (&sums)[4]) noexcept;

private:
    // Eight floats on a 32-byte boundary: the unit the histories and the shifted responses are stored in.
    struct alignas(32) Group
    {
        float lane[8];
    };
    static_assert(sizeof(Group) == 8 * sizeof(float), "groups follow each other without gaps");
    // The floats of a run of groups, one after another: the storage seen as the one float array it is.
    static float* floatsOf(std::vector<Group>& groups) noexcept { return reinterpret_cast<float*>(groups.data()); }
    static const float* floatsOf(const std::vector<Group>& groups) noexcept
    {
        return reinterpret_cast<const float*>(groups.data());
    }

    // The response back to front, eight times, each copy `length` long and shifted one sample further, with h[0]
    // taken out and kept apart.
    struct Taps
    {
        std::vector<Group> groups;
        std::size_t length = 0;
        std::size_t responseLength = 0;
        float newest = 0.0f;
    };
    static Taps shiftedTaps(const std::vector<float>& reversed);

    StereoPair convolve(const Taps& taps, StereoPair x) const noexcept;
    // Writes x into the histories as the newest input.
    void store(StereoPair x) noexcept;
    // The share of the incoming response in the crossfade, 0 to 1.
    float fadeWeight() const noexcept;

    DotProduct dotProduct;
    FourDotProducts fourDotProducts;
    std::vector<float> kept;
    // The response back to front, playing and, during a crossfade, leaving.
    std::vector<float> reversed;
    std::vector<float> reversedLeaving;
    Taps playing;
    Taps leaving;
    // How far a crossfade has come, in frames.
    std::int32_t fadeFrames = 960;
    std::int32_t faded = 0;
    bool fading = false;
    // No frame has run since prepare: the histories are silent.
    bool fresh = true;

    std::vector<Group> left;
    std::vector<Group> right;
    std::size_t newest = 0;
};
} // namespace duzazederu
