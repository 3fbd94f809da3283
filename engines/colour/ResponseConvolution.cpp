#include "ResponseConvolution.h"

#include "engines/common/FusedMultiplyAdd.h"

#include <algorithm>
#include <cstring>

namespace duzazederu
{
namespace
{
// Eight floats, one AVX register (two SSE registers in the baseline build).
typedef float Lanes __attribute__((vector_size(32)));
constexpr std::size_t laneCount = 8;
// Four vectors per channel: eight independent multiply-add chains, enough to keep both units busy.
constexpr std::size_t chains = 4;
constexpr std::size_t block = laneCount * chains;
static_assert(ResponseConvolution::longest % block == 0, "a full-length response fills whole blocks");

// The lanes of the chains added in a fixed order, pairwise.
HALVO_INLINE_INTO_EACH_BUILD float total(const Lanes (&sums)[chains]) noexcept
{
    const Lanes both = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    float lane[laneCount];
    std::memcpy(lane, &both, sizeof lane);
    return ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
}

HALVO_INLINE_INTO_EACH_BUILD StereoPair multiplyAndSum(const float* taps, const float* left, const float* right,
                                                       std::size_t length) noexcept
{
    Lanes sumLeft[chains] = {};
    Lanes sumRight[chains] = {};
    for (std::size_t i = 0; i < length; i += block)
        for (std::size_t c = 0; c < chains; ++c)
        {
            const std::size_t at = i + c * laneCount;
            Lanes h;
            Lanes l;
            Lanes r;
            std::memcpy(&h, taps + at, sizeof h);
            std::memcpy(&l, left + at, sizeof l);
            std::memcpy(&r, right + at, sizeof r);
            sumLeft[c] += h * l;
            sumRight[c] += h * r;
        }
    return { total(sumLeft), total(sumRight) };
}

// from + (to - from) w, tap by tap, two responses stored back to front and aligned at their ends (the tap on the
// newest input).
std::vector<float> crossfadedTaps(const std::vector<float>& from, const std::vector<float>& to, float w)
{
    std::vector<float> taps(std::max(from.size(), to.size()), 0.0f);
    const auto fromStart = taps.size() - from.size();
    const auto toStart = taps.size() - to.size();
    for (std::size_t i = 0; i < taps.size(); ++i)
    {
        const float a = i >= fromStart ? from[i - fromStart] : 0.0f;
        const float b = i >= toStart ? to[i - toStart] : 0.0f;
        taps[i] = a + (b - a) * w;
    }
    return taps;
}

// The history reaches past its two copies by one block and a group, so that a read rounded down to a whole
// group and running a whole number of blocks stays inside; what lies beyond the copies is never written and
// only meets zero taps.
constexpr std::size_t historyLength = 2 * ResponseConvolution::longest + block + laneCount;
} // namespace

StereoPair ResponseConvolution::dotProductBaseline(const float* taps, const float* left, const float* right,
                                                   std::size_t length) noexcept
{
    return multiplyAndSum(taps, left, right, length);
}

HALVO_FMA_BUILD StereoPair ResponseConvolution::dotProductFused(const float* taps, const float* left,
                                                                const float* right, std::size_t length) noexcept
{
    return multiplyAndSum(taps, left, right, length);
}

ResponseConvolution::ResponseConvolution() noexcept
    : dotProduct(fastmath::processorHasFusedMultiplyAdd() ? dotProductFused : dotProductBaseline)
{
}

// Copy s holds the response back to front from index s on, zeros around it, in length = n + 7 rounded up to a
// whole block; h[0], the last, is zero there and kept as `newest`.
ResponseConvolution::Taps ResponseConvolution::shiftedTaps(const std::vector<float>& reversed)
{
    Taps taps;
    taps.responseLength = reversed.size();
    taps.newest = reversed.back();
    taps.length = (reversed.size() + laneCount - 1 + block - 1) / block * block;
    // Eight copies of `length` floats fill `length` groups of eight.
    taps.groups.assign(taps.length, Group {});
    float* copies = floatsOf(taps.groups);
    for (std::size_t s = 0; s < laneCount; ++s)
        std::copy(reversed.begin(), reversed.end() - 1, copies + s * taps.length + s);
    return taps;
}

void ResponseConvolution::prepare(double sampleRate)
{
    left.assign(historyLength / laneCount, Group {});
    right.assign(historyLength / laneCount, Group {});
    newest = 0;
    fadeFrames = std::max(1, static_cast<std::int32_t>(0.02 * sampleRate));
    fading = false;
    fresh = true;
}

void ResponseConvolution::setResponse(const float* samples, std::size_t count)
{
    if (samples == nullptr || count == 0)
        kept.assign(1, 1.0f);
    else
        kept.assign(samples, samples + std::min(count, longest));

    // Over a running history the response that sounds now, a crossfade under way included, fades out.
    if (!fresh)
    {
        reversedLeaving = fading ? crossfadedTaps(reversedLeaving, reversed, fadeWeight()) : reversed;
        leaving = shiftedTaps(reversedLeaving);
        fading = true;
        faded = 0;
    }
    reversed.assign(kept.rbegin(), kept.rend());
    playing = shiftedTaps(reversed);
}

StereoPair ResponseConvolution::process(StereoPair x) noexcept
{
    fresh = false;
    StereoPair v = convolve(playing, x);
    if (fading)
    {
        ++faded;
        fading = faded < fadeFrames;
        if (fading)
        {
            const StereoPair from = convolve(leaving, x);
            const float w = fadeWeight();
            v = { from.left + (v.left - from.left) * w, from.right + (v.right - from.right) * w };
        }
    }
    float* l = floatsOf(left);
    float* r = floatsOf(right);
    l[newest] = x.left;
    l[newest + longest] = x.left;
    r[newest] = x.right;
    r[newest + longest] = x.right;
    newest = (newest + 1) & (longest - 1);
    return v;
}

float ResponseConvolution::fadeWeight() const noexcept
{
    return static_cast<float>(faded) / static_cast<float>(fadeFrames);
}

// The newest input x goes to newest + longest once the sum is done, so the n inputs up to it end there,
// contiguous from `first` (the slot of x itself meets a zero tap); the read starts at the group that holds
// `first`, against the copy of the response shifted by as much.
StereoPair ResponseConvolution::convolve(const Taps& taps, StereoPair x) const noexcept
{
    const std::size_t first = newest + longest + 1 - taps.responseLength;
    const std::size_t shift = first % laneCount;
    const std::size_t start = first - shift;
    const StereoPair older = dotProduct(floatsOf(taps.groups) + shift * taps.length, floatsOf(left) + start,
                                        floatsOf(right) + start, taps.length);
    return { older.left + taps.newest * x.left, older.right + taps.newest * x.right };
}
} // namespace duzazederu
