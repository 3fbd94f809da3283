#pragma once

#include "DampingCoefficient.h"
#include "SpanBatches.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The split-band rotating speaker: the driven mono input splits at the crossover into a horn (highs) and a
// drum (lows) line; each rotor sweeps its reads (Doppler) and its level (the mouth turning past the mics),
// the right mic hearing the far side of the rotor. The rotors glide between slow and fast speed with the
// acceleration time constant, speeding up and braking alike; the drum turns at 0.78 of the horn's speed.
class Orlesk
{
public:
    static constexpr std::int32_t catalogId = 44;
    enum Slot : std::size_t
    {
        fast,
        acceleration,
        balance,
        mic,
        crossover,
        drive,
        mix
    };
    static constexpr const char* parameterIds[] = { "fast",      "acceleration", "balance", "mic",
                                                    "crossover", "drive",        "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Orlesk's slots follow its catalog row");

    static constexpr double slowHz = 0.75;
    static constexpr double fastHz = 6.3;

    void prepare(double sampleRate);
    // The next `frames` calls of process come with the same values.
    void startSpan(std::int32_t frames) noexcept { batches.start(frames); }
    StereoPair process(const float* p, StereoPair in) noexcept;

    // The horn rotor's speed, Hz, at the last frame of the last span.
    double rotorHz() const noexcept { return speed; }

private:
    // Frames whose rotor motion is worked out together.
    static constexpr std::size_t framesPerBatch = 16;

    // Per frame, the horn's near and far reads (samples) and gains, then the drum's.
    struct RotorFrame
    {
        std::array<double, 4> delays;
        std::array<float, 4> gains;
    };

    void workOutRotors(const float* p) noexcept;

    double sampleRate = 48000.0;
    double speed = 0.0;
    timeprimitives::Lfo hornRotor;
    timeprimitives::Lfo drumRotor;
    // Per acceleration time T, the speed's glide per frame 1 - exp(-1 / (T sr)).
    LastValueCache<float, double> glide;
    DampingCoefficient crossoverCoefficient;
    float crossoverA = 0.0f;
    // The crossover's low-pass memory: the drum's band.
    float low = 0.0f;
    SpanBatches batches;
    std::array<RotorFrame, framesPerBatch> rotorFrames {};
    // The horn's line (left) and the drum's (right).
    std::array<DelayLine, 2> lines;
};
} // namespace duzazederu
