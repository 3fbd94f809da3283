#pragma once

#include "Pan.h"
#include "RenderPath.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace duzazederu::instrument
{
// Varnisk, the four-operator FM voice, run at twice the sample rate. Operator i is a sine on voice phase
// i - 1 at min(ratio_i f, 0.8 sr). Per sub-step, with I_i = index_i env and
// env = modsustain + (1 - modsustain) exp(-age / moddecay):
//   op4 = sin(2 pi phi4 + feedback m), m the previous op4;  op3 = sin(2 pi phi3 + I4 op4);
//   op2 = sin(2 pi phi2 + I3 op3);  chain = sin(2 pi phi1 + I2 op2);
//   parallel = (sin(2 pi phi1 + I2 sin(2 pi phi2)) + op3) / 2;  out = chain + (parallel - chain) algorithm.
// The voice is the mean of its two sub-steps; the engine smooths the mixed output. The phases run in double,
// the operators take their sines in float (within 3e-7) from the phases rounded to float, four lanes to an
// instruction. Only op4 feeds back: it takes the two sub-steps of a frame one after the other, while op3,
// op2 and op1 follow one, two and three frames behind it with both sub-steps side by side, so that their
// sines overlap op4's chain. Voices are rendered in groups side by side as well, each operator one loop
// over a group's sub-steps.
class Varnisk
{
public:
    static constexpr std::int32_t catalogId = 57;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        sustain,
        release,
        ratio1,
        ratio2,
        ratio3,
        ratio4,
        index2,
        index3,
        index4,
        feedback,
        algorithm,
        moddecay,
        modsustain
    };
    static constexpr const char* parameterIds[] = { "output",   "attack",    "decay",    "sustain",
                                                    "release",  "ratio1",    "ratio2",   "ratio3",
                                                    "ratio4",   "index2",    "index3",   "index4",
                                                    "feedback", "algorithm", "moddecay", "modsustain" };
    static_assert(hasParameters(catalogId, parameterIds), "Varnisk's slots follow its catalog row");

    static constexpr bool monophonic = false;
    static constexpr bool smoothsOutput = true;
    static constexpr RenderPath renderPath = RenderPath::voiceBatch;
    static constexpr std::optional<std::size_t> lfoRateSlot = std::nullopt;
    static constexpr std::optional<std::size_t> glideSlot = std::nullopt;

    void prepare(double sampleRate) noexcept;
    void beginSpan(const float* values, const double*, std::size_t) noexcept { p = values; }
    void render(VoicePool& voices, VoiceBatch& batch) noexcept;
    static PanGains pan(const Voice&, std::size_t) noexcept { return centredPan; }

private:
    template <std::size_t lanes>
    void renderGroup(VoicePool& voices, VoiceBatch& batch, std::size_t first, bool decayMoved) noexcept;

    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    double secondsPerSubStep = 1.0 / 96000.0;
    const float* p = nullptr;
    // 1 / moddecay as the voices' modulator decay last took it.
    double decayRate = 0.0;
};
} // namespace duzazederu::instrument
