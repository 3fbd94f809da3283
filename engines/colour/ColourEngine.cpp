#include "ColourEngine.h"

#include <cmath>

namespace duzazederu
{
ColourEngine::ColourEngine(std::int32_t id) : catalogId(id) {}

void ColourEngine::prepare(double sampleRate, std::int32_t)
{
    rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
}

void ColourEngine::process(float* left, float* right, const float*) noexcept
{
    if (!std::isfinite(*left))
        *left = 0.0f;
    if (!std::isfinite(*right))
        *right = 0.0f;
}

void ColourEngine::setImpulseResponse(const float*, std::size_t) {}
} // namespace duzazederu
