// How long an instrument rings on once its last note ends, against the tail it reports.
#include "InstrumentTestSupport.h"
#include "tests/engines/common/SoundLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{
using namespace instrumenttest;

// Every instrument at its defaults and at its longest release (the kit: its longest cymbal): once the last
// note ends, the sound falls 60 dB within the tail reported for the settings, and not much sooner.
TEST(InstrumentTail, TheVoicesFallSixtyDecibelsWithinTheTailReportedForTheirSettings)
{
    for (std::int32_t id = tamraskId; id <= abrivoId; ++id)
    {
        for (const bool longest : { false, true })
        {
            SCOPED_TRACE(testing::Message() << "id " << id << (longest ? ", longest" : ", defaults"));
            Player player(id);
            std::array<float, duzazederu::maxParameters> values {};
            const duzazederu::ProductDescriptor descriptor = duzazederu::buildInstrumentDescriptor(id);
            for (int i = 0; i < descriptor.parameterCount; ++i)
                values[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;
            const auto set = [&](const char* name, float value) {
                player.set(name, value);
                values[static_cast<std::size_t>(duzazederu::parameterSlot(descriptor, name))] = value;
            };
            if (longest && id == zenvaskId)
            {
                set("tail", 2.0f);
                set("decay", 2.0f);
            }
            else if (longest)
            {
                set("release", 8.0f);
            }
            const double reported = player->tailSeconds(values.data());
            const std::int32_t note = id == zenvaskId ? 49 : 48;
            player->noteOn(note, 1.0f);
            Stereo played = player.render(static_cast<std::size_t>(0.3 * rate));
            player->noteOff(note);
            const Stereo after = player.render(static_cast<std::size_t>((reported + 0.5) * rate));
            played.left.insert(played.left.end(), after.left.begin(), after.left.end());
            played.right.insert(played.right.end(), after.right.begin(), after.right.end());
            // The kit plays its hits to their end, from the hit; the others from the note's end.
            const double ringing = enginetest::secondsToFallSixtyDecibels(played.left, played.right, rate, 0.01)
                                   - (id == zenvaskId ? 0.0 : 0.3);
            EXPECT_LE(ringing, reported);
            EXPECT_GE(ringing, 0.5 * reported);
        }
    }
}
} // namespace
