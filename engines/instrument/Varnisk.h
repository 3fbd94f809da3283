#pragma once

#include "Pan.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"

#include <cstddef>

namespace duzazederu::instrument
{
// Varnisk, the four-operator FM voice (catalog id 57), run at twice the sample rate. Operator i is a sine
// on voice phase i - 1 at min(ratio_i f, 0.8 sr). Per sub-step, with I_i = index_i env and
// env = modsustain + (1 - modsustain) exp(-age / moddecay):
//   op4 = sin(2 pi phi4 + feedback m), m the previous op4;  op3 = sin(2 pi phi3 + I4 op4);
//   op2 = sin(2 pi phi2 + I3 op3);  chain = sin(2 pi phi1 + I2 op2);
//   parallel = (sin(2 pi phi1 + I2 sin(2 pi phi2)) + op3) / 2;  out = chain + (parallel - chain) algorithm.
// The voice is the mean of its two sub-steps, rounded to float; the operators run in double, so that no
// conversion sits between one sine and the next. The engine smooths the mixed output. Voices are rendered
// in groups side by side: each operator is a chain of dependent sines, and several chains at once keep
// the processor busy.
class Varnisk
{
public:
    void prepare(double sampleRate) noexcept;
    void beginFrame(const float*, double) noexcept {}
    void render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept;
    static PanGains pan(const Voice&, std::size_t, const float*) noexcept { return centredPan; }

private:
    template <std::size_t lanes>
    void renderGroup(VoicePool& voices, VoiceBatch& batch, std::size_t first, const float* p) noexcept;

    double sr = 48000.0;
    double secondsPerSubStep = 1.0 / 96000.0;
};
} // namespace duzazederu::instrument
