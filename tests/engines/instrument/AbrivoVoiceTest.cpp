// The pitch-drop bass heard at its output: the drop at the start of a note and its decay, the click burst,
// the legato glide that keeps the drop's clock running, and the fall back to the key still held.
#include "InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace instrumenttest;

// Upward zero crossings, each placed by linear interpolation, in samples.
std::vector<double> upwardCrossings(const std::vector<float>& x)
{
    std::vector<double> at;
    for (std::size_t n = 0; n + 1 < x.size(); ++n)
        if (x[n] < 0.0f && x[n + 1] >= 0.0f)
            at.push_back(static_cast<double>(n) + x[n] / (static_cast<double>(x[n]) - x[n + 1]));
    return at;
}

// The bass as a plain sine through its drop: no click, no drive, held at full sustain.
Player sineBass()
{
    Player player(abrivoId);
    player.set("sustain", 1.0f).set("click", 0.0f).set("drive", 0.0f);
    return player;
}

// Each period measured between neighbouring crossings against the expected frequency at its middle.
template <typename Expected>
void expectPeriodsFollow(const std::vector<float>& x, double fromSeconds, double toSeconds, Expected expected,
                         double tolerance)
{
    const std::vector<double> crossings = upwardCrossings(x);
    int checked = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i)
    {
        const double middle = 0.5 * (crossings[i] + crossings[i + 1]) / rate;
        if (middle < fromSeconds || middle > toSeconds)
            continue;
        const double measured = rate / (crossings[i + 1] - crossings[i]);
        ASSERT_NEAR(measured / expected(middle), 1.0, tolerance) << "at " << middle << " s";
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// The note starts "drop" semitones high and falls back with the time constant "dropdecay":
// f 2^((tune + drop exp(-t / dropdecay)) / 12).
TEST(AbrivoVoice, ThePitchStartsHighAndFallsBackWithTheDropDecay)
{
    const struct
    {
        float drop;
        float dropDecay;
        float tune;
    } cases[] = { { 12.0f, 0.5f, 0.0f }, { 36.0f, 0.2f, 0.0f }, { 7.0f, 0.3f, -5.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("drop " + std::to_string(c.drop) + ", decay " + std::to_string(c.dropDecay));
        Player player = sineBass();
        player.set("drop", c.drop).set("dropdecay", c.dropDecay).set("pitch", c.tune);
        player->noteOn(45, 1.0f);
        const Stereo out = player.render(48000);
        expectPeriodsFollow(
            out.left, 0.02, 1.0,
            [&](double t) { return equalTempered(45.0 + c.tune + c.drop * std::exp(-t / c.dropDecay)); }, 3.0e-3);
    }
}

// A second key while the first is held glides over "glide" (pitch = new - step exp(-t / glide)) with no new
// drop, because the drop's clock runs from the first note; releasing it glides back to the key still held.
TEST(AbrivoVoice, LegatoGlidesWithoutANewDropAndFallsBackToTheHeldKey)
{
    Player player = sineBass();
    player.set("drop", 24.0f).set("dropdecay", 0.1f).set("glide", 0.1f);
    player->noteOn(45, 1.0f);
    player.render(24000);
    player->noteOn(57, 1.0f);
    const Stereo up = player.render(48000);
    const auto dropAt = [](double t) { return 24.0 * std::exp(-t / 0.1); };
    expectPeriodsFollow(
        up.left, 0.01, 0.5, [&](double t) { return equalTempered(57.0 - 12.0 * std::exp(-t / 0.1) + dropAt(0.5 + t)); },
        3.0e-3);

    player->noteOff(57);
    const Stereo back = player.render(144000);
    expectPeriodsFollow(
        back.left, 0.01, 0.5, [&](double t) { return equalTempered(45.0 + 12.0 * std::exp(-t / 0.1)); }, 3.0e-3);
    EXPECT_NEAR(zeroCrossingFrequency(slice(back.left, 96000, 144000), rate) / equalTempered(45.0), 1.0, 2.0e-5);
}

// "click" adds a noise burst that dies with a 4 ms time constant: loud in the first milliseconds, gone by
// 100 ms; with "click" 0 the start is the plain driven sine.
TEST(AbrivoVoice, TheClickIsANoiseBurstOfAFewMilliseconds)
{
    const auto play = [](float click) {
        Player player(abrivoId);
        player.set("click", click).set("sustain", 1.0f);
        player->noteOn(40, 1.0f);
        return player.render(9600).left;
    };
    const std::vector<float> clean = play(0.0f);
    const std::vector<float> clicked = play(1.0f);
    const auto difference = [&](std::size_t from, std::size_t to) {
        double peak = 0.0;
        for (std::size_t n = from; n < to; ++n)
            peak = std::max(peak, std::fabs(static_cast<double>(clicked[n]) - clean[n]));
        return peak;
    };
    EXPECT_GT(difference(0, 240), 0.01);
    EXPECT_LT(difference(4800, 9600), 1.0e-6);
}
} // namespace
