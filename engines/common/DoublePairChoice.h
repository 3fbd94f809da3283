#pragma once

#include "DoublePair.h"

#include <algorithm>
#include <cmath>

// Lane by lane choices on a DoublePair without a branch: a bit mask picks one of two pairs, so that a choice on
// a filter's feedback path costs a logic operation instead of a guess the processor may get wrong.
namespace duzazederu
{
#if HALVO_DOUBLE_PAIR_SSE2
// Each lane: above where |x| > limit, within otherwise (a NaN x counts as within).
inline DoublePair whereMagnitudeAbove(DoublePair x, double limit, DoublePair above, DoublePair within) noexcept
{
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), x.lanes);
    const __m128d mask = _mm_cmpgt_pd(magnitude, _mm_set1_pd(limit));
    return { _mm_or_pd(_mm_and_pd(mask, above.lanes), _mm_andnot_pd(mask, within.lanes)) };
}

// Each lane within [-limit, limit] (for a NaN lane the result means nothing).
inline DoublePair limitedMagnitude(DoublePair x, double limit) noexcept
{
    return { _mm_min_pd(_mm_max_pd(x.lanes, _mm_set1_pd(-limit)), _mm_set1_pd(limit)) };
}

// Each lane: the magnitude of m with the sign of x.
inline DoublePair withSignOf(DoublePair m, DoublePair x) noexcept
{
    const __m128d sign = _mm_set1_pd(-0.0);
    return { _mm_or_pd(_mm_andnot_pd(sign, m.lanes), _mm_and_pd(sign, x.lanes)) };
}
#else
inline DoublePair whereMagnitudeAbove(DoublePair x, double limit, DoublePair above, DoublePair within) noexcept
{
    return { std::fabs(x.first) > limit ? above.first : within.first,
             std::fabs(x.second) > limit ? above.second : within.second };
}

inline DoublePair limitedMagnitude(DoublePair x, double limit) noexcept
{
    const auto limited = [limit](double v) { return std::min(std::max(v, -limit), limit); };
    return { limited(x.first), limited(x.second) };
}

inline DoublePair withSignOf(DoublePair m, DoublePair x) noexcept
{
    return { std::copysign(m.first, x.first), std::copysign(m.second, x.second) };
}
#endif
} // namespace duzazederu
