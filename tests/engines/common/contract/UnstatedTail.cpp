// Built by a test that expects the build to fail: a product whose catalog row rings on but that does not state
// how long must stop the compiler, where it would otherwise tell the host it stops with its input.
#include "engines/common/ProductTail.h"

namespace
{
struct ForgetsItsTail
{
    static constexpr std::int32_t catalogId = 38; // a row that rings on
};
} // namespace

double reported = duzazederu::productTail<ForgetsItsTail>(nullptr);
