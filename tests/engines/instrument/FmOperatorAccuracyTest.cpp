// Varnisk's operators take their sines in float from phases kept in double. Their output must stay within
// -100 dB of full scale of the FM graph computed exactly (double precision, std::sin), for every group
// width the voices are rendered in: then no listener, and no spectrum down to that level, tells them apart.
#include "engines/instrument/InstrumentEngine.h"
#include "engines/instrument/Varnisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace
{
using duzazederu::instrument::Varnisk;
using duzazederu::instrument::VoiceBatch;
using duzazederu::instrument::VoicePool;

constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586476925;

// The graph of Varnisk's header at twice the sample rate, one voice, in double with std::sin.
class ExactVoice
{
public:
    ExactVoice(const std::vector<float>& p, double frequency) : p(p)
    {
        for (std::size_t op = 0; op < 4; ++op)
            increments[op] = std::min(p[Varnisk::ratio1 + op] * frequency, 0.8 * rate) / (2.0 * rate);
    }

    double frame()
    {
        const double sustain = p[Varnisk::modsustain];
        const double envelope = sustain + (1.0 - sustain) * std::exp(-age / p[Varnisk::moddecay]);
        const double i2 = p[Varnisk::index2] * envelope;
        const double i3 = p[Varnisk::index3] * envelope;
        const double i4 = p[Varnisk::index4] * envelope;
        const double pairs = p[Varnisk::algorithm];
        double sum = 0.0;
        for (int subStep = 0; subStep < 2; ++subStep)
        {
            const double op4 = std::sin(twoPi * phases[3] + p[Varnisk::feedback] * feedback);
            feedback = op4;
            const double op3 = std::sin(twoPi * phases[2] + i4 * op4);
            const double op2 = std::sin(twoPi * phases[1] + i3 * op3);
            const double chain = std::sin(twoPi * phases[0] + i2 * op2);
            const double parallel = (std::sin(twoPi * phases[0] + i2 * std::sin(twoPi * phases[1])) + op3) / 2.0;
            sum += chain + (parallel - chain) * pairs;
            for (std::size_t op = 0; op < 4; ++op)
                phases[op] = std::fmod(phases[op] + increments[op], 1.0);
        }
        age += 1.0 / rate;
        return sum / 2.0;
    }

private:
    std::vector<float> p;
    std::array<double, 4> increments {};
    std::array<double, 4> phases {};
    double feedback = 0.0;
    double age = 0.0;
};

struct Setting
{
    const char* name;
    std::size_t slot;
    float value;
};

// Each case changes one control from its default; the voices are eleven notes a minor third apart, which
// the product renders in groups of eight, two and one. Feedback stops at 1 rad: from about 1.5 rad on, op4's
// loop is chaotic, and any rounding (double against long double too) soon leaves the exact loop.
const Setting settings[] = {
    { "defaults", Varnisk::output, -9.0f }, // the output level is the family frame's, and -9 dB its default
    { "parallel pairs", Varnisk::algorithm, 1.0f }, { "half way to the pairs", Varnisk::algorithm, 0.5f },
    { "deep op2 index", Varnisk::index2, 8.0f },    { "deep op3 index", Varnisk::index3, 8.0f },
    { "deep op4 index", Varnisk::index4, 8.0f },    { "strong feedback", Varnisk::feedback, 1.0f },
    { "high op4 ratio", Varnisk::ratio4, 16.0f },   { "quick modulator decay", Varnisk::moddecay, 0.02f },
    { "lowest op1 ratio", Varnisk::ratio1, 0.25f },
};

TEST(VarniskOperators, StayWithin100DbOfTheExactGraph)
{
    const auto descriptor = duzazederu::buildInstrumentDescriptor(Varnisk::catalogId);
    constexpr std::size_t voices = 11;
    constexpr std::size_t spans = 750; // one second
    for (const Setting& setting : settings)
    {
        SCOPED_TRACE(setting.name);
        std::vector<float> p;
        for (int i = 0; i < descriptor.parameterCount; ++i)
            p.push_back(descriptor.parameters[i].defaultValue);
        p[setting.slot] = setting.value;

        Varnisk product;
        product.prepare(rate);
        VoicePool pool;
        auto batch = std::make_unique<VoiceBatch>();
        std::vector<ExactVoice> exact;
        batch->count = voices;
        batch->frames = duzazederu::instrument::maxSpanFrames;
        for (std::size_t v = 0; v < voices; ++v)
        {
            const int note = 40 + 3 * static_cast<int>(v);
            const double frequency = 440.0 * std::pow(2.0, (note - 69) / 12.0);
            batch->slots[v] = pool.start(note, 1.0f, 0);
            batch->sounding[v] = batch->frames;
            batch->frequencies[v].fill(frequency);
            exact.emplace_back(p, frequency);
        }

        double worst = 0.0;
        for (std::size_t span = 0; span < spans; ++span)
        {
            product.beginSpan(p.data(), nullptr, batch->frames);
            product.render(pool, *batch);
            for (std::size_t v = 0; v < voices; ++v)
                for (std::size_t i = 0; i < batch->frames; ++i)
                    worst = std::max(worst, std::fabs(batch->outputs[v][i] - exact[v].frame()));
        }
        EXPECT_LT(20.0 * std::log10(worst), -100.0);
    }
}
} // namespace
