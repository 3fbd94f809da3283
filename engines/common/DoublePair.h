#pragma once

// Two doubles side by side, such as the left and right states of a stereo filter: one SSE2 register where
// the processor has one, two plain doubles elsewhere. Every operation is the IEEE one lane by lane, so a pair
// computes bit for bit what the same steps on each double alone compute.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define HALVO_DOUBLE_PAIR_SSE2 1
#include <emmintrin.h>
#else
#define HALVO_DOUBLE_PAIR_SSE2 0
#endif

namespace duzazederu
{
#if HALVO_DOUBLE_PAIR_SSE2
struct DoublePair
{
    __m128d lanes;
};

inline DoublePair pairOf(double first, double second) noexcept
{
    return { _mm_setr_pd(first, second) };
}

inline DoublePair splat(double x) noexcept
{
    return { _mm_set1_pd(x) };
}

// Two floats widened, exactly.
inline DoublePair widened(float first, float second) noexcept
{
    return { _mm_cvtps_pd(_mm_setr_ps(first, second, 0.0f, 0.0f)) };
}

// Both lanes rounded to float (to nearest) and widened again: what a float between two stages holds.
inline DoublePair roundedToFloat(DoublePair x) noexcept
{
    return { _mm_cvtps_pd(_mm_cvtpd_ps(x.lanes)) };
}

inline double firstOf(DoublePair x) noexcept
{
    return _mm_cvtsd_f64(x.lanes);
}

inline double secondOf(DoublePair x) noexcept
{
    return _mm_cvtsd_f64(_mm_unpackhi_pd(x.lanes, x.lanes));
}

inline float firstAsFloat(DoublePair x) noexcept
{
    return _mm_cvtss_f32(_mm_cvtpd_ps(x.lanes));
}

inline float secondAsFloat(DoublePair x) noexcept
{
    return _mm_cvtss_f32(_mm_cvtpd_ps(_mm_unpackhi_pd(x.lanes, x.lanes)));
}

inline DoublePair operator+(DoublePair a, DoublePair b) noexcept
{
    return { _mm_add_pd(a.lanes, b.lanes) };
}

inline DoublePair operator-(DoublePair a, DoublePair b) noexcept
{
    return { _mm_sub_pd(a.lanes, b.lanes) };
}

inline DoublePair operator*(DoublePair a, DoublePair b) noexcept
{
    return { _mm_mul_pd(a.lanes, b.lanes) };
}

inline DoublePair operator/(DoublePair a, DoublePair b) noexcept
{
    return { _mm_div_pd(a.lanes, b.lanes) };
}

// Each lane with |x| < threshold becomes exactly 0 (a NaN is kept). The test is a branch that audio almost
// never takes, so that it stays off the dependency chain of a filter's feedback.
inline DoublePair flushedToZero(DoublePair x, double threshold) noexcept
{
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), x.lanes);
    const __m128d below = _mm_cmplt_pd(magnitude, _mm_set1_pd(threshold));
    if (_mm_movemask_pd(below) != 0) [[unlikely]]
        return { _mm_andnot_pd(below, x.lanes) };
    return x;
}
#else
struct DoublePair
{
    double first;
    double second;
};

inline DoublePair pairOf(double first, double second) noexcept
{
    return { first, second };
}

inline DoublePair splat(double x) noexcept
{
    return { x, x };
}

inline DoublePair widened(float first, float second) noexcept
{
    return { static_cast<double>(first), static_cast<double>(second) };
}

inline DoublePair roundedToFloat(DoublePair x) noexcept
{
    return widened(static_cast<float>(x.first), static_cast<float>(x.second));
}

inline double firstOf(DoublePair x) noexcept
{
    return x.first;
}

inline double secondOf(DoublePair x) noexcept
{
    return x.second;
}

inline float firstAsFloat(DoublePair x) noexcept
{
    return static_cast<float>(x.first);
}

inline float secondAsFloat(DoublePair x) noexcept
{
    return static_cast<float>(x.second);
}

inline DoublePair operator+(DoublePair a, DoublePair b) noexcept
{
    return { a.first + b.first, a.second + b.second };
}

inline DoublePair operator-(DoublePair a, DoublePair b) noexcept
{
    return { a.first - b.first, a.second - b.second };
}

inline DoublePair operator*(DoublePair a, DoublePair b) noexcept
{
    return { a.first * b.first, a.second * b.second };
}

inline DoublePair operator/(DoublePair a, DoublePair b) noexcept
{
    return { a.first / b.first, a.second / b.second };
}

inline DoublePair flushedToZero(DoublePair x, double threshold) noexcept
{
    const auto flushed = [threshold](double v) { return (v < 0.0 ? -v : v) < threshold ? 0.0 : v; };
    return { flushed(x.first), flushed(x.second) };
}
#endif
} // namespace duzazederu
