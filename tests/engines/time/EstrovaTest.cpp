#include "TimeSignals.h"

#include "engines/time/Estrova.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
using duzazederu::Estrova;
using duzazederu::StereoPair;
using namespace timetest;

// Estrova works its frames out ahead in batches, built for four doubles to a vector where the processor has
// them. The baseline build takes the same IEEE steps lane by lane, so both give every sample bit for bit: at
// the defaults, and with the combs at their shortest, swinging their deepest and ringing their longest, at
// the highest and the lowest rates.
TEST(EstrovaBuilds, TheWideAndTheBaselineBuildSoundTheSameBitForBit)
{
    const Settings shortAndSwinging(
        Estrova::catalogId, { { "size", 0.5f }, { "modulation", 1.0f }, { "decay", 12.0f }, { "damping", 18000.0f } });
    for (const Settings& settings : { Settings(Estrova::catalogId), shortAndSwinging })
    {
        for (const double rate : { 8000.0, 48000.0, 384000.0 })
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate);
            Estrova chosen;
            Estrova baseline;
            baseline.useBaselineBuild();
            chosen.prepare(rate);
            baseline.prepare(rate);
            const Stereo input = noiseBurst(30000, 3000);
            for (std::size_t first = 0; first < input.left.size(); first += 512)
            {
                const std::size_t frames = std::min<std::size_t>(512, input.left.size() - first);
                chosen.startSpan(static_cast<std::int32_t>(frames));
                baseline.startSpan(static_cast<std::int32_t>(frames));
                for (std::size_t n = first; n < first + frames; ++n)
                {
                    const StereoPair in { input.left[n], input.right[n] };
                    const StereoPair a = chosen.process(settings.values(), in);
                    const StereoPair b = baseline.process(settings.values(), in);
                    ASSERT_EQ(a.left, b.left) << "frame " << n;
                    ASSERT_EQ(a.right, b.right) << "frame " << n;
                }
            }
        }
    }
}
} // namespace
