#pragma once

#include "Chunks.h"
#include "ProductFrame.h"

// The stand-in for the family's catalog ids that no product class runs yet, and for unknown ids: the input
// passes through undelayed (non-finite samples as 0) and the meters read 0.
namespace duzazederu::dynamics
{
class PassThrough
{
public:
    void prepare(double) noexcept {}
    std::int32_t latencySamples() const noexcept { return 0; }

    void process(const float*, Span span) noexcept
    {
        runFrames(span, 1.0f, [](float l, float r) { return StereoPair { l, r }; });
    }

    const Meters& meters() const noexcept { return silent; }

private:
    Meters silent;
};
} // namespace duzazederu::dynamics
