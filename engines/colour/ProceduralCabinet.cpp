#include "ProceduralCabinet.h"

#include <cmath>
#include <cstddef>

namespace duzazederu
{
std::vector<float> proceduralCabinetResponse(double sampleRate)
{
    constexpr std::size_t length = 256;
    std::vector<float> h(length);
    double magnitudes = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        // The time in float, the sines (2 pi 2400 and 2 pi 420 written out) in double, the decay in float.
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        const double tone = std::sin(15079.644737231007 * t) + 0.35 * std::sin(2638.9378290154264 * t);
        h[i] = static_cast<float>(tone * std::exp(-1800.0f * t));
        magnitudes += std::fabs(static_cast<double>(h[i]));
    }
    if (magnitudes > 0.0)
    {
        const auto divisor = static_cast<float>(0.45 * magnitudes);
        for (float& sample : h)
            sample /= divisor;
    }
    return h;
}
} // namespace duzazederu
