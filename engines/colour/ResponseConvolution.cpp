#include "ResponseConvolution.h"

#include "engines/common/FusedMultiplyAdd.h"

#include <algorithm>
#include <cstring>

// Four frames sixteen lanes wide give exactly the floats of one frame eight lanes wide as GCC builds them; clang
// rounds the two builds apart, which would make the output depend on the host's block sizes, so with clang the
// frames run one by one.
#if HALVO_HAS_FMA_BUILD && !defined(__clang__)
#define HALVO_HAS_FOUR_FRAME_BUILD 1
#else
#define HALVO_HAS_FOUR_FRAME_BUILD 0
#endif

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
// group and running a whole number of blocks stays inside; what lies beyond the copies (written only by four
// frames that run past their end) only meets zero taps.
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

// Four frames one after another through the dot product of this processor's build.
void ResponseConvolution::fourDotProductsOneByOne(const float* taps, const float* left, const float* right,
                                                  std::size_t length, StereoPair (&sums)[4]) noexcept
{
    const DotProduct one = fastmath::processorHasFusedMultiplyAdd() ? dotProductFused : dotProductBaseline;
    for (std::size_t d = 0; d < 4; ++d)
        sums[d] = one(taps + d * length, left, right, length);
}

bool ResponseConvolution::processorRunsWideBuild() noexcept
{
#if HALVO_HAS_FOUR_FRAME_BUILD
    __builtin_cpu_init();
    return fastmath::processorHasFusedMultiplyAdd() && __builtin_cpu_supports("avx512f")
           && __builtin_cpu_supports("avx512vl");
#else
    return false;
#endif
}

#if HALVO_HAS_FOUR_FRAME_BUILD
// With sixteen lanes to a register, lane m of chain k holds what lane m % 8 of chain 2 k + m / 8 holds in the
// eight-lane build: the same multiply-adds in the same order, so each frame's sum is the same float. Four frames
// together read each history vector once and keep sixteen sums in flight.
__attribute__((target("avx512f,avx512vl,avx2,fma"))) void ResponseConvolution::fourDotProductsWide(
    const float* taps, const float* left, const float* right, std::size_t length, StereoPair (&sums)[4]) noexcept
{
    typedef float Wide __attribute__((vector_size(64)));
    constexpr std::size_t wideLanes = 16;
    constexpr std::size_t wideChains = block / wideLanes;
    Wide sumLeft[4][wideChains] = {};
    Wide sumRight[4][wideChains] = {};
    for (std::size_t i = 0; i < length; i += block)
        for (std::size_t c = 0; c < wideChains; ++c)
        {
            const std::size_t at = i + c * wideLanes;
            Wide l;
            Wide r;
            std::memcpy(&l, left + at, sizeof l);
            std::memcpy(&r, right + at, sizeof r);
            for (std::size_t d = 0; d < 4; ++d)
            {
                Wide h;
                std::memcpy(&h, taps + d * length + at, sizeof h);
                // Held in a register for both channels: as an operand of each multiply-add the compiler would
                // load it twice, and the loads, not the multiply-adds, would set the pace.
                __asm__("" : "+v"(h));
                sumLeft[d][c] += h * l;
                sumRight[d][c] += h * r;
            }
        }
    for (std::size_t d = 0; d < 4; ++d)
    {
        Lanes narrowLeft[chains];
        Lanes narrowRight[chains];
        std::memcpy(narrowLeft, sumLeft[d], sizeof narrowLeft);
        std::memcpy(narrowRight, sumRight[d], sizeof narrowRight);
        sums[d] = { total(narrowLeft), total(narrowRight) };
    }
}
#else
void ResponseConvolution::fourDotProductsWide(const float* taps, const float* left, const float* right,
                                              std::size_t length, StereoPair (&sums)[4]) noexcept
{
    fourDotProductsOneByOne(taps, left, right, length, sums);
}
#endif

ResponseConvolution::ResponseConvolution() noexcept
    : dotProduct(fastmath::processorHasFusedMultiplyAdd() ? dotProductFused : dotProductBaseline),
      fourDotProducts(processorRunsWideBuild() ? fourDotProductsWide : fourDotProductsOneByOne)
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
    store(x);
    return v;
}

// Four frames go through together where the sum of the first starts at a group's first or fifth lane, so that
// the four read their history from the same group, against the copies of the response shifted by s to s + 3.
// The crossfade and the frames around the four go one at a time.
void ResponseConvolution::process(const float* inLeft, const float* inRight, StereoPair* out,
                                  std::size_t count) noexcept
{
    std::size_t i = 0;
    while (i < count)
    {
        const std::size_t first = newest + longest + 1 - playing.responseLength;
        if (fading || first % 4 != 0 || count - i < 4)
        {
            out[i] = process({ inLeft[i], inRight[i] });
            ++i;
            continue;
        }
        fresh = false;
        // Frame d's inputs end at its own slot in the second copy, or past it where the four run beyond, so the
        // later frames find the earlier ones there; the first copy, whose slots still hold the oldest inputs
        // the first frames need, takes them only once all four sums are done.
        float* l = floatsOf(left);
        float* r = floatsOf(right);
        for (std::size_t d = 0; d < 4; ++d)
        {
            l[newest + longest + d] = inLeft[i + d];
            r[newest + longest + d] = inRight[i + d];
        }
        const std::size_t shift = first % laneCount;
        const std::size_t start = first - shift;
        StereoPair older[4];
        fourDotProducts(floatsOf(playing.groups) + shift * playing.length, floatsOf(left) + start,
                        floatsOf(right) + start, playing.length, older);
        for (std::size_t d = 0; d < 4; ++d)
            out[i + d] = { older[d].left + playing.newest * inLeft[i + d],
                           older[d].right + playing.newest * inRight[i + d] };
        for (std::size_t d = 0; d < 4; ++d)
            store({ inLeft[i + d], inRight[i + d] });
        i += 4;
    }
}

// x goes to both copies as the newest input.
void ResponseConvolution::store(StereoPair x) noexcept
{
    float* l = floatsOf(left);
    float* r = floatsOf(right);
    l[newest] = x.left;
    l[newest + longest] = x.left;
    r[newest] = x.right;
    r[newest + longest] = x.right;
    newest = (newest + 1) & (longest - 1);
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
