// A voice that is re-struck or stolen while it sounds: its sound must not drop to silence in one sample.
#include "InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace instrumenttest;

// The largest step from one frame to the next on either side within [begin, end).
double largestStep(const Stereo& s, std::size_t begin, std::size_t end)
{
    double largest = 0.0;
    for (std::size_t n = std::max<std::size_t>(begin, 1); n < end; ++n)
        largest = std::max({ largest, std::fabs(static_cast<double>(s.left[n]) - s.left[n - 1]),
                             std::fabs(static_cast<double>(s.right[n]) - s.right[n - 1]) });
    return largest;
}

Stereo joined(const Stereo& a, const Stereo& b)
{
    Stereo s = a;
    s.left.insert(s.left.end(), b.left.begin(), b.left.end());
    s.right.insert(s.right.end(), b.right.begin(), b.right.end());
    return s;
}

// The notes a test plays: for the kit, drums that sound (a tom for the single note, sixteen different drums
// that fill the voices, and a seventeenth); for the others, pitched notes.
struct Notes
{
    std::int32_t single;
    std::vector<std::int32_t> filling;
    std::int32_t extra;
};

Notes notesFor(std::int32_t id)
{
    if (id == zenvaskId)
        return { 41, { 35, 36, 37, 38, 39, 40, 41, 43, 45, 47, 48, 49, 50, 51, 52, 53 }, 55 };
    std::vector<std::int32_t> filling;
    for (std::int32_t note = 40; note < 56; ++note)
        filling.push_back(note);
    return { 48, filling, 60 };
}

enum class Reuse
{
    heldRestrike,
    releasedRestrike,
    steal
};

// Plays up to a reuse of a sounding voice and returns what was played; the reusing note comes next.
Stereo playUpTo(Reuse reuse, Player& player, const Notes& notes, double sampleRate)
{
    const auto frames = [sampleRate](double seconds) { return static_cast<std::size_t>(seconds * sampleRate); };
    if (reuse == Reuse::steal)
    {
        Stereo played { {}, {} };
        for (const std::int32_t note : notes.filling)
        {
            player->noteOn(note, 0.9f);
            played = joined(played, player.render(frames(0.02)));
        }
        return played;
    }
    player->noteOn(notes.single, 0.9f);
    Stereo played = player.render(frames(0.4));
    if (reuse == Reuse::releasedRestrike)
    {
        player->noteOff(notes.single);
        played = joined(played, player.render(frames(0.03)));
    }
    return played;
}

// Every instrument, with the subtractive one at the dark setting where a click stands out most. A re-struck
// note (held, or in its release) and a stolen voice: the signal's own steps are the largest of the 50 ms before
// the reuse and of the new note's first 50 ms played from silence; the 5 ms from the reuse on take no larger
// step than those, but for a tenth more where the old sound fades under the new note. Before, a reused voice dropped
// from its last value to 0 in one sample: re-striking a ringing note on the subtractive one at cutoff 400 Hz stepped 25
// times as far as anything in the 50 ms before.
TEST(VoiceRestart, AReusedVoiceTakesNoStepLargerThanTheSignalsOwn)
{
    const auto setUp = [](std::int32_t id, double sampleRate) {
        Player player(id, sampleRate);
        player.set("output", 0.0f);
        if (id == tamraskId)
            player.set("cutoff", 400.0f);
        return player;
    };
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (std::int32_t id = tamraskId; id <= abrivoId; ++id)
        {
            const bool monophonic = id == ulvennaId || id == abrivoId;
            const Notes notes = notesFor(id);
            for (const Reuse reuse : { Reuse::heldRestrike, Reuse::releasedRestrike, Reuse::steal })
            {
                // A monophonic product never steals.
                if (reuse == Reuse::steal && monophonic)
                    continue;
                const std::int32_t note = reuse == Reuse::steal ? notes.extra : notes.single;
                SCOPED_TRACE(testing::Message()
                             << "id " << id << ", reuse " << static_cast<int>(reuse) << " at " << sampleRate);
                const auto window = static_cast<std::size_t>(0.05 * sampleRate);
                Player fresh = setUp(id, sampleRate);
                fresh->noteOn(note, 0.9f);
                const double freshSteps = largestStep(fresh.render(window), 0, window);

                Player player = setUp(id, sampleRate);
                Stereo played = playUpTo(reuse, player, notes, sampleRate);
                const std::size_t at = played.left.size();
                player->noteOn(note, 0.9f);
                played = joined(played, player.render(window));
                const double ownSteps = std::max(largestStep(played, at - window, at), freshSteps);
                // A tenth more for the old sound fading under the new note.
                EXPECT_LE(largestStep(played, at, at + window / 10), 1.1 * ownSteps);
            }
        }
    }
}
} // namespace
