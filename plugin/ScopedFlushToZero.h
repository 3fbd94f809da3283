#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#endif

namespace halvo
{
#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
// Denormal inputs and results as zero (the SSE control register's DAZ and FTZ bits) while it lives, and the
// register as it was afterwards. Writing the register costs far more than reading it, so a thread that already
// runs with both bits set (as many hosts' audio threads do) is left alone.
class ScopedFlushToZero
{
public:
    ScopedFlushToZero() noexcept : saved(_mm_getcsr())
    {
        if (!alreadyFlushing())
            _mm_setcsr(saved | flushBits);
    }

    ~ScopedFlushToZero()
    {
        if (!alreadyFlushing())
            _mm_setcsr(saved);
    }

    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
    // FTZ (bit 15) and DAZ (bit 6).
    static constexpr unsigned int flushBits = 0x8040u;

    bool alreadyFlushing() const noexcept { return (saved & flushBits) == flushBits; }

    const unsigned int saved;
};
#else
using ScopedFlushToZero = juce::ScopedNoDenormals;
#endif
} // namespace halvo
