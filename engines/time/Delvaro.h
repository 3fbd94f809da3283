#pragma once

#include "DampingCoefficient.h"
#include "InputDiffusion.h"
#include "PreDelay.h"
#include "ReverbLine.h"
#include "ScatteringTank.h"
#include "TailLength.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace duzazederu
{
// The room: six early image taps read from the pre-delay lines and a four-line scattering tank, crossfaded by
// "earlylate", the pair through the width stage.
class Delvaro
{
public:
    static constexpr std::int32_t catalogId = 34;
    enum Slot : std::size_t
    {
        size,
        earlylate,
        damping,
        decay,
        predelay,
        width,
        mix
    };
    static constexpr const char* parameterIds[] = {
        "size", "earlylate", "damping", "decay", "predelay", "width", "mix"
    };
    static_assert(hasParameters(catalogId, parameterIds), "Delvaro's slots follow its catalog row");

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;
    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

private:
    // Per size and pre-delay, the six left and the six right image taps on the pre-delay lines.
    static constexpr std::size_t imageTapCount = 6;
    struct ImageTapDelays
    {
        std::array<ReverbLine::Tap, imageTapCount> left;
        std::array<ReverbLine::Tap, imageTapCount> right;
    };
    ImageTapDelays imageTapDelaysFor(std::pair<float, float> sizeAndPredelay) const noexcept;

    double rate = 48000.0;
    PreDelay preDelay;
    DampingCoefficient dampingCoefficient;
    InputDiffusion inputDiffusion;
    ScatteringTank<4> tank;
    LastValueCache<std::pair<float, float>, ImageTapDelays> imageTapDelays;
};
} // namespace duzazederu
