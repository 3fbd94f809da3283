#include "Nalvira.h"

#include "engines/common/FastMath.h"
#include "engines/common/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
using namespace timeprimitives;

void Nalvira::prepare(double newRate)
{
    sampleRate = newRate;
    lfo.prepare(sampleRate);
    rightLeads.forget();
    batches.clear();
    for (auto& side : memories)
        side.fill(0.0f);
    fedBack.fill(0.0f);
}

namespace
{
// tan x for x in [-0.48, pi / 4] by its [7/6] Pade approximant,
// x (135135 - 17325 x^2 + 378 x^4 - x^6) / (135135 - 62370 x^2 + 3150 x^4 - 28 x^6), within 2e-13 there:
// one division instead of a sine and a cosine.
double tanOfQuarterTurn(double x) noexcept
{
    const double x2 = x * x;
    const double x4 = x2 * x2;
    const double numerator = (135135.0 - 17325.0 * x2) + x4 * (378.0 - x2);
    const double denominator = (135135.0 - 62370.0 * x2) + x4 * (3150.0 - 28.0 * x2);
    return x * numerator / denominator;
}
} // namespace

// Per side and frame, the corner f = max(20, centre 2^(3 depth sweep)), at most 0.4 sr, as the all-pass
// coefficient a = (1 - t) / (1 + t) with t = tan(pi f / sr), which is tan(pi / 4 - pi f / sr). For the
// batch's frames, each step over all of them at once.
void Nalvira::workOutCoefficients(const float* p) noexcept
{
    const std::size_t frames = batches.open(framesPerBatch);
    const LfoLead rightLead = rightLeads.get(p[spread], [](float degrees) { return lfoLead(degrees / 360.0); });
    std::array<double, 2 * framesPerBatch> sweeps {};
    for (std::size_t n = 0; n < frames; ++n)
    {
        const LfoValues now = lfo.advance(p[rate]);
        sweeps[2 * n] = now.sine;
        sweeps[2 * n + 1] = rightLead.apply(now);
    }
    const double highest = 0.4 * sampleRate;
    const double toRadians = pi / sampleRate;
    const double octaves = 3.0 * p[depth];
    const double centreHz = p[centre];
    for (std::size_t i = 0; i < 2 * frames; ++i)
    {
        const double corner = std::min(std::max(20.0, centreHz * fastmath::exp2(octaves * sweeps[i])), highest);
        coefficients[i] = static_cast<float>(tanOfQuarterTurn(0.25 * pi - corner * toRadians));
    }
}

// Each stage: y = -a x + m, then m <- x + a y, and y feeds the next stage. Two stages at a time, so that the
// chain from the first input to the last output takes one multiply-add per pair: the second output is
// y2 = m2 - a y1 = (m2 - a m1) + a^2 x, where the bracket does not wait for x.
StereoPair Nalvira::process(const float* p, StereoPair in) noexcept
{
    if (batches.usedUp())
        workOutCoefficients(p);
    const std::size_t frame = batches.next();
    const std::array<float, 2> a { coefficients[2 * frame], coefficients[2 * frame + 1] };
    const std::array<float, 2> aSquared { a[0] * a[0], a[1] * a[1] };
    std::array<float, 2> x { in.left + p[feedback] * fedBack[0], in.right + p[feedback] * fedBack[1] };
    const auto stageCount = static_cast<std::size_t>(std::lround(p[stages]));
    std::size_t k = 0;
    for (; k + 2 <= stageCount; k += 2)
    {
        for (std::size_t side = 0; side < 2; ++side)
        {
            float* m = &memories[side][k];
            const float first = m[0] - a[side] * x[side];
            const float second = (m[1] - a[side] * m[0]) + aSquared[side] * x[side];
            m[0] = x[side] + a[side] * first;
            m[1] = first + a[side] * second;
            x[side] = second;
        }
    }
    if (k < stageCount)
    {
        for (std::size_t side = 0; side < 2; ++side)
        {
            const float y = memories[side][k] - a[side] * x[side];
            memories[side][k] = x[side] + a[side] * y;
            x[side] = y;
        }
    }
    fedBack = x;
    return { x[0], x[1] };
}
} // namespace duzazederu
