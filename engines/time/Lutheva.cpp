#include "Lutheva.h"

#include "LineLengths.h"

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
    lfo.prepare(sampleRate);
    batches.clear();
    resizeLines(lines, mainLineLength, sampleRate);
}

// Voice n of V reads line n mod 2 at delay + depth sin(2 pi (phase + n / 6)) ms, with pan
// pan_n = sin(2 pi n / 6) min(width, 1), and adds (1 - pan_n) v / V to the left, (1 + pan_n) v / V to the right.
void Lutheva::workOutVoices(const float* p) noexcept
{
    voiceCount = static_cast<std::size_t>(std::lround(p[voices]));
    const float share = 1.0f / static_cast<float>(voiceCount);
    const float panScale = std::min(p[width], 1.0f);
    for (std::size_t n = 0; n < maximumVoices; ++n)
    {
        const auto pan = static_cast<float>(voiceLeads[n].sine) * panScale;
        leftShares[n] = (1.0f - pan) * share;
        rightShares[n] = (1.0f + pan) * share;
    }
    const std::size_t frames = batches.open(framesPerBatch);
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        const LfoValues now = lfo.advance(p[rate]);
        for (std::size_t n = 0; n < maximumVoices; ++n)
            voiceDelays[frame][n] = millisecondsToSamples(p[delay] + p[depth] * voiceLeads[n].apply(now), sampleRate);
    }
}

StereoPair Lutheva::process(const float* p, StereoPair in) noexcept
{
    if (batches.usedUp())
        workOutVoices(p);
    const std::array<double, maximumVoices>& delays = voiceDelays[batches.next()];
    float left = 0.0f;
    float right = 0.0f;
    for (std::size_t n = 0; n < voiceCount; ++n)
    {
        const float voice = lines[n % 2].read(delays[n]);
        left += leftShares[n] * voice;
        right += rightShares[n] * voice;
    }
    lines[0].write(in.left);
    lines[1].write(in.right);
    return widen(left, right, p[width]);
}
} // namespace duzazederu
