#include "DynamicsEngine.h"

#include <cmath>

namespace duzazederu
{
DynamicsEngine::DynamicsEngine(std::int32_t id) : catalogId(id), descriptor(buildDynamicsDescriptor(id)) {}

void DynamicsEngine::prepare(double sampleRate, std::int32_t)
{
    rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
}

void DynamicsEngine::process(float* left, float* right, const float*) noexcept
{
    if (!std::isfinite(*left))
        *left = 0.0f;
    if (!std::isfinite(*right))
        *right = 0.0f;
}
} // namespace duzazederu
