#include "HilbertCoefficients.h"

#include "engines/common/MathConstants.h"

#include <cmath>
#include <cstdint>

namespace duzazederu
{
std::array<float, hilbertTaps> hilbertCoefficients()
{
    constexpr auto centre = static_cast<std::int32_t>(hilbertTaps / 2);
    std::array<float, hilbertTaps> table {};
    for (std::int32_t j = 0; j < static_cast<std::int32_t>(hilbertTaps); ++j)
    {
        const std::int32_t n = j - centre;
        if (n % 2 == 0)
            continue;
        const double window = 0.42 - 0.5 * std::cos(2.0 * pi * j / 128.0) + 0.08 * std::cos(4.0 * pi * j / 128.0);
        table[static_cast<std::size_t>(j)] = static_cast<float>(2.0 / (n * pi) * window);
    }
    return table;
}
} // namespace duzazederu
