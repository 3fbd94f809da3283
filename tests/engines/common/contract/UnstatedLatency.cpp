// Built by a test that expects the build to fail: a product whose catalog row names a latency but that does
// not state one must stop the compiler, where it would otherwise report no latency and come out early.
#include "engines/common/ProductLatency.h"

namespace
{
struct ForgetsItsDelay
{
    static constexpr std::int32_t catalogId = 9; // a row with a latency rule
};
} // namespace

std::int32_t reported = duzazederu::productLatency(ForgetsItsDelay {});
