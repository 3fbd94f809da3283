// Built by a test that expects the build to fail: a family whose latencySamples lost its const must stop the
// compiler at the wrapper's check, where before it would have answered 0 without a word.
#include "plugin/Model.h"

namespace
{
struct DroppedConst
{
    static constexpr duzazederu::EngineContract contract { true, false, false, false, false };

    explicit DroppedConst(std::int32_t) {}
    void prepare(double, std::int32_t) {}
    void processBlock(float*, float*, std::int32_t, const float*) noexcept {}
    std::int32_t latencySamples() noexcept { return 64; }
};
} // namespace

template class halvo::Model<DroppedConst>;
