#pragma once

// Loops on a long chain of dependent multiply-adds (a detector fed back from its own output) are built twice
// on x86-64 with GCC or Clang: for the baseline processor and for processors with AVX2 and fused multiply-add,
// where a multiply and an add become one step. The engine asks once which one this processor runs. Elsewhere
// only the baseline exists. The two builds round differently, within a float's last places.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HALVO_HAS_FMA_BUILD 1
#define HALVO_FMA_BUILD __attribute__((target("avx2,fma")))
#define HALVO_INLINE_INTO_EACH_BUILD inline __attribute__((always_inline))
#else
#define HALVO_HAS_FMA_BUILD 0
#define HALVO_FMA_BUILD
#define HALVO_INLINE_INTO_EACH_BUILD inline
#endif

namespace duzazederu::fastmath
{
// Whether the processor running this has AVX2 and fused multiply-add (and the build for it exists).
inline bool processorHasFusedMultiplyAdd() noexcept
{
#if HALVO_HAS_FMA_BUILD
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}
} // namespace duzazederu::fastmath
