#include "Kesmira.h"

#include "ProceduralCabinet.h"

namespace duzazederu
{
void Kesmira::prepare(double sampleRate)
{
    rate = sampleRate;
    convolution.prepare(sampleRate);
    // Made once: a later prepare keeps the response there is, procedural or loaded.
    if (convolution.response().empty())
    {
        const std::vector<float> procedural = proceduralCabinetResponse(sampleRate);
        convolution.setResponse(procedural.data(), procedural.size());
    }
    lowCut.reset();
    highCut.reset();
    reflections.prepare(sampleRate);
}
} // namespace duzazederu
