#pragma once

// Loops over several frames at once whose every step is an IEEE operation lane by lane (no fused
// multiply-add) are built twice on x86-64 with GCC or Clang: for the baseline processor, two doubles to a
// vector, and for processors with AVX2, four. Both builds give the same output bit for bit; the engine asks
// once which one this processor runs. Elsewhere only the baseline exists.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HALVO_HAS_WIDE_BUILD 1
#define HALVO_WIDE_BUILD __attribute__((target("avx2")))
#define HALVO_INLINE_INTO_BOTH_WIDTHS inline __attribute__((always_inline))
#else
#define HALVO_HAS_WIDE_BUILD 0
#define HALVO_WIDE_BUILD
#define HALVO_INLINE_INTO_BOTH_WIDTHS inline
#endif

namespace duzazederu
{
// Whether the processor running this has AVX2 (and the build for it exists).
inline bool processorHasWideVectors() noexcept
{
#if HALVO_HAS_WIDE_BUILD
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// The wide build of a loop where the processor runs it, the baseline build otherwise.
template <typename Loop>
Loop widestBuild(Loop wide, Loop baseline) noexcept
{
    return processorHasWideVectors() ? wide : baseline;
}
} // namespace duzazederu
