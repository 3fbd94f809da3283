#include "Lutheva.h"

#include "LineLengths.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
using namespace timeprimitives;

Lutheva::Lutheva()
{
    for (std::size_t n = 0; n < maximumVoices; ++n)
        voiceLeads[n] = lfoLead(static_cast<double>(n) / static_cast<double>(maximumVoices));
}

void Lutheva::prepare(double newRate)
{
    sampleRate = newRate;
    lfoPhase = 0.0;
    phaseStep.forget();
    resizeLines(lines, mainLineLength, sampleRate);
}

// Voice n of V reads line n mod 2 at delay + depth sin(2 pi (phase + n / 6)) ms, with pan
// pan_n = sin(2 pi n / 6) min(width, 1), and adds (1 - pan_n) v / V to the left, (1 + pan_n) v / V to the right.
StereoPair Lutheva::process(const float* p, StereoPair in) noexcept
{
    advancePhase(lfoPhase, phaseStep.get(p[rate], [this](float hz) { return hz / sampleRate; }));
    const LfoValues lfo { fastmath::sinTurns(lfoPhase), fastmath::cosTurns(lfoPhase) };
    const auto voiceCount = static_cast<std::size_t>(std::lround(p[voices]));
    const auto count = static_cast<float>(voiceCount);
    const float panScale = std::min(p[width], 1.0f);

    float left = 0.0f;
    float right = 0.0f;
    for (std::size_t n = 0; n < voiceCount; ++n)
    {
        const double delayMs = p[delay] + p[depth] * voiceLeads[n].apply(lfo);
        const float share = lines[n % 2].read(millisecondsToSamples(delayMs, sampleRate)) / count;
        const auto pan = static_cast<float>(voiceLeads[n].sine) * panScale;
        left += (1.0f - pan) * share;
        right += (1.0f + pan) * share;
    }
    lines[0].write(in.left);
    lines[1].write(in.right);
    return widen(left, right, p[width]);
}
} // namespace duzazederu
