// The static equalisers (catalog ids 11 to 16 and 18): what a listener measures from steady sines equals the
// response the spectrum view draws and the product of the cookbook sections the chain is made of; and the
// properties each product is built for.
#include "DynamicsTestSupport.h"

#include "engines/common/Biquad.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace dynamicstest;
using duzazederu::BiquadKind;

// Steady sines, all whole numbers of periods in the measuring window (multiples of 5 Hz over 0.2 s).
constexpr std::array<double, 12> probeHz { 20.0,   45.0,   110.0,  250.0,   500.0,   1000.0,
                                           2000.0, 4000.0, 8000.0, 12000.0, 16000.0, 20000.0 };
constexpr double toneLevel = 0.04;

struct Section
{
    BiquadKind kind;
    double frequency;
    double q;
    double gainDb;
};

// The chain an equaliser is made of: its sections in order, the output gain in dB and the mix.
struct Chain
{
    std::vector<Section> sections;
    double outputDb;
    double mix;
};

std::complex<double> chainAt(const Chain& chain, double f, double sr)
{
    std::complex<double> h = gainOf(chain.outputDb);
    for (const Section& s : chain.sections)
        h *= duzazederu::biquadResponse(duzazederu::designBiquad(s.kind, s.frequency, s.q, s.gainDb, sr), f, sr);
    return (1.0 - chain.mix) + chain.mix * h;
}

double valueOf(std::int32_t id, const Values& v, const char* parameter)
{
    const duzazederu::ProductDescriptor d = duzazederu::buildDynamicsDescriptor(id);
    for (int i = 0; i < d.parameterCount; ++i)
        if (std::string(d.parameters[i].id) == parameter)
            return v[static_cast<std::size_t>(i)];
    ADD_FAILURE() << "no parameter " << parameter;
    return 0.0;
}

// The product's chain written out section by section (for Pelmarq the mid path, or the side path).
Chain sectionsOf(std::int32_t id, const Values& v, bool side)
{
    const auto at = [&](const char* parameter) { return valueOf(id, v, parameter); };
    switch (id)
    {
        case 11:
            return { { { BiquadKind::lowShelf, at("low_freq"), 0.7, at("low_boost") },
                       { BiquadKind::lowShelf, 1.8 * at("low_freq"), 0.55, -at("low_cut") },
                       { BiquadKind::peaking, at("high_freq"), at("bandwidth"), at("high_boost") },
                       { BiquadKind::highShelf, 1.3 * at("high_freq"), 0.65, -at("high_cut") } },
                     at("output"),
                     1.0 };
        case 12:
            return { { { BiquadKind::highPass, at("hpf"), 0.707, 0.0 },
                       { BiquadKind::lowShelf, 110.0, 0.7, at("low") },
                       { BiquadKind::peaking, at("mid_freq"), at("mid_q"), at("mid_gain") },
                       { BiquadKind::highShelf, 9000.0, 0.7, at("high") } },
                     at("output"),
                     at("mix") * 0.01 };
        case 13:
            return { { { BiquadKind::highShelf, at("frequency"), at("slope"), at("gain") } },
                     at("output"),
                     at("mix") * 0.01 };
        case 14:
            return { { { BiquadKind::highPass, at("low_cut"), at("resonance"), 0.0 },
                       { BiquadKind::lowShelf, at("fundamental"), 0.8, at("boost") } },
                     at("output"),
                     at("mix") * 0.01 };
        case 15:
        {
            Chain chain { {}, 0.0, 1.0 };
            const double centres[] = { 60.0, 180.0, 540.0, 1600.0, 4800.0, 12000.0 };
            const char* gains[] = { "gain1", "gain2", "gain3", "gain4", "gain5", "gain6" };
            for (int k = 0; k < 6; ++k)
                chain.sections.push_back({ BiquadKind::peaking, centres[k] * at("frequency"), at("q"), at(gains[k]) });
            return chain;
        }
        case 16:
        {
            Chain chain { {}, at("master"), 1.0 };
            const double centres[] = { 31, 63, 125, 250, 500, 1000, 2000, 3000, 4000, 6000, 8000, 16000 };
            for (int k = 0; k < 12; ++k)
            {
                const std::string gain = "gain" + std::to_string(k + 1);
                const double g = at(gain.c_str());
                chain.sections.push_back({ BiquadKind::peaking, centres[k], 1.1 + 0.09 * std::fabs(g), g });
            }
            return chain;
        }
        case 18:
            return { { { BiquadKind::lowShelf, at("low_freq"), 0.7, at(side ? "side_low" : "mid_low") },
                       { BiquadKind::highShelf, at("high_freq"), 0.7, at(side ? "side_high" : "mid_high") } },
                     at("output"),
                     at("mix") * 0.01 };
        default: ADD_FAILURE() << "not a static equaliser: " << id; return {};
    }
}

// The sum of the probe tones below 0.45 sr on the left, and on the right the same (or, for the side, inverted);
// after a second to settle, the gain at each probe measured over 0.2 s.
std::vector<double> measuredGainsDb(std::int32_t id, const Values& values, double sr, bool side)
{
    const auto settle = static_cast<std::size_t>(sr);
    const auto window = static_cast<std::size_t>(0.2 * sr);
    Signal left(settle + window, 0.0f);
    for (const double f : probeHz)
        if (f < 0.45 * sr)
            for (std::size_t n = 0; n < left.size(); ++n)
                left[n] += static_cast<float>(toneLevel * std::sin(2.0 * pi * f * static_cast<double>(n) / sr));
    Signal right = left;
    if (side)
        for (float& x : right)
            x = -x;
    DynamicsEngine engine(id);
    engine.prepare(sr, 512);
    const Rendered out = render(engine, left, right, values.data());
    std::vector<double> gains;
    for (const double f : probeHz)
    {
        if (f >= 0.45 * sr)
            continue;
        double re = 0.0, im = 0.0;
        for (std::size_t n = settle; n < left.size(); ++n)
        {
            const double phase = 2.0 * pi * f * static_cast<double>(n) / sr;
            re += out.left[n] * std::cos(phase);
            im += out.left[n] * std::sin(phase);
        }
        gains.push_back(decibelsOf(2.0 * std::hypot(re, im) / static_cast<double>(window) / toneLevel));
    }
    return gains;
}

struct Setting
{
    std::int32_t id;
    std::vector<std::pair<const char*, float>> changes;
    double sampleRate = rate;

    Values values() const
    {
        Values v = settings(id);
        for (const auto& [parameter, value] : changes)
            v = changed(id, v, { { parameter, value } });
        return v;
    }
};

// Every control at its extremes, alone or with the controls it shapes.
const std::vector<Setting>& settingsTable()
{
    static const std::vector<Setting> table {
        { 11, {} },
        { 11, { { "low_boost", 18.0f }, { "low_cut", 18.0f }, { "low_freq", 30.0f } } },
        { 11, { { "low_boost", 10.0f }, { "low_freq", 300.0f }, { "output", -18.0f } } },
        { 11, { { "high_boost", 18.0f }, { "high_freq", 2000.0f }, { "bandwidth", 0.3f } } },
        { 11, { { "high_boost", 6.0f }, { "high_cut", 18.0f }, { "high_freq", 16000.0f }, { "bandwidth", 3.0f } } },
        { 11, { { "low_cut", 18.0f }, { "high_boost", 18.0f }, { "output", 12.0f } } },
        { 12, {} },
        { 12,
          { { "hpf", 400.0f }, { "low", 18.0f }, { "mid_freq", 150.0f }, { "mid_gain", -18.0f }, { "mid_q", 5.0f } } },
        { 12,
          { { "low", -18.0f }, { "mid_freq", 8000.0f }, { "mid_gain", 18.0f }, { "mid_q", 0.3f }, { "high", 18.0f } } },
        { 12, { { "high", -18.0f }, { "output", 18.0f }, { "mix", 0.0f } } },
        { 12, { { "mid_gain", 12.0f }, { "output", -18.0f }, { "mix", 50.0f } } },
        { 13, { { "frequency", 2000.0f }, { "gain", 18.0f }, { "slope", 0.25f } } },
        { 13, { { "frequency", 20000.0f }, { "gain", -18.0f }, { "slope", 1.0f }, { "output", 18.0f } } },
        { 13, { { "gain", 12.0f }, { "output", -18.0f }, { "mix", 37.0f } } },
        { 13, { { "frequency", 20000.0f }, { "gain", 18.0f }, { "mix", 0.0f } }, 32000.0 },
        { 14, {} },
        { 14, { { "low_cut", 15.0f }, { "fundamental", 30.0f }, { "boost", 18.0f }, { "resonance", 3.0f } } },
        { 14, { { "low_cut", 150.0f }, { "fundamental", 350.0f }, { "boost", -18.0f }, { "resonance", 0.5f } } },
        { 14, { { "output", -18.0f }, { "mix", 50.0f } } },
        { 14, { { "output", 18.0f }, { "mix", 0.0f } } },
        { 15, { { "gain1", 18.0f }, { "gain3", -18.0f }, { "gain5", 18.0f }, { "frequency", 0.5f }, { "q", 0.25f } } },
        { 15, { { "gain2", -18.0f }, { "gain4", 18.0f }, { "gain6", -18.0f }, { "frequency", 1.5f }, { "q", 10.0f } } },
        { 15, { { "gain6", 18.0f }, { "frequency", 1.5f } }, 32000.0 },
        { 16,
          { { "gain1", 15.0f }, { "gain3", -15.0f }, { "gain6", 15.0f }, { "gain9", -15.0f }, { "gain12", 15.0f } } },
        { 16, { { "gain2", -15.0f }, { "gain7", 7.0f }, { "gain11", -15.0f }, { "master", -24.0f } } },
        { 16, { { "gain4", 15.0f }, { "gain8", 15.0f }, { "gain10", -9.0f }, { "master", 12.0f } } },
        { 18, { { "mid_low", 18.0f }, { "mid_high", -18.0f }, { "side_low", -18.0f }, { "side_high", 18.0f } } },
        { 18, { { "mid_low", -18.0f }, { "side_high", -18.0f }, { "low_freq", 40.0f }, { "high_freq", 16000.0f } } },
        { 18, { { "mid_high", 18.0f }, { "side_low", 18.0f }, { "low_freq", 1000.0f }, { "high_freq", 1500.0f } } },
        { 18, { { "mid_low", 9.0f }, { "side_high", 9.0f }, { "output", -18.0f }, { "mix", 50.0f } } },
        { 18, { { "output", 18.0f }, { "mix", 0.0f } } },
    };
    return table;
}

TEST(Equalisers, MeasuredSinesFollowTheDrawnResponseAndTheirSections)
{
    const duzazederu::dynamics::BandGains noBands {};
    for (const Setting& setting : settingsTable())
    {
        const Values values = setting.values();
        const double sr = setting.sampleRate;
        const duzazederu::dynamics::ResponseCurves drawn =
            DynamicsEngine::response(setting.id, values.data(), sr, noBands);
        const std::size_t paths = setting.id == 18 ? 2 : 1;
        ASSERT_EQ(drawn.count, paths) << "catalog id " << setting.id;
        for (std::size_t path = 0; path < paths; ++path)
        {
            const bool side = path == 1;
            const Chain chain = sectionsOf(setting.id, values, side);
            const std::vector<double> measured = measuredGainsDb(setting.id, values, sr, side);
            for (std::size_t i = 0; i < measured.size(); ++i)
            {
                const double f = probeHz[i];
                SCOPED_TRACE("catalog id " + std::to_string(setting.id) + (side ? " side" : "") + " at "
                             + std::to_string(f) + " Hz, " + std::to_string(sr) + " Hz rate, setting "
                             + std::to_string(&setting - settingsTable().data()));
                const double expected = decibelsOf(std::abs(chainAt(chain, f, sr)));
                EXPECT_NEAR(measured[i], expected, 0.05);
                EXPECT_NEAR(drawn.curves[path].magnitudeDb(f), expected, 1e-6);
            }
        }
    }
}

TEST(Equalisers, OnlyEqualisersHaveACurve)
{
    const Values values {};
    for (const std::int32_t id : { 0, 2, 5, 10, 19, 20, 21 })
        EXPECT_EQ(DynamicsEngine::response(id, values.data(), rate, {}).count, 0u) << "catalog id " << id;
}

// The steady gain in dB of the product at one frequency, measured from a sine.
double measuredGainDb(std::int32_t id, const Values& values, double f)
{
    DynamicsEngine engine(id);
    engine.prepare(rate, 512);
    const std::size_t frames = 57600;
    const Rendered out = render(engine, sine(toneLevel, f, frames), values);
    return decibelsOf(toneAmplitude(out.left, frames - 9600, frames, f) / toneLevel);
}

TEST(Dorbisk, BoostAndCutAtOneSettingShapeTheCurveInsteadOfCancelling)
{
    const Values values = settings(11, { { "low_boost", 10.0f }, { "low_cut", 10.0f }, { "low_freq", 300.0f } });
    EXPECT_NEAR(measuredGainDb(11, values, 20.0), 0.0, 0.5);
    EXPECT_NEAR(measuredGainDb(11, values, 8000.0), 0.0, 0.05);
    // Between the corners the cut shelf still cuts where the boost shelf no longer boosts.
    EXPECT_LT(measuredGainDb(11, values, 540.0), -3.0);
}

TEST(Ozrine, FrequencyScaleMovesEverySixCentresTogether)
{
    const double centres[] = { 60.0, 180.0, 540.0, 1600.0, 4800.0, 12000.0 };
    for (const float scale : { 0.5f, 1.5f })
        for (int k = 0; k < 6; ++k)
        {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", band " + std::to_string(k + 1));
            const std::string gain = "gain" + std::to_string(k + 1);
            const Values values = settings(15, { { gain.c_str(), 12.0f }, { "frequency", scale } });
            // A bell gives exactly its gain at its centre, and less half an octave or more from it.
            EXPECT_NEAR(measuredGainDb(15, values, centres[k] * scale), 12.0, 0.05);
            EXPECT_LT(measuredGainDb(15, values, centres[k]), 11.0);
        }
}

TEST(Carvolt, BellsNarrowAsTheyAreBoostedOrCut)
{
    // Half an octave from the 1 kHz centre a bell keeps less of its centre gain the further it is moved.
    for (const float sign : { 1.0f, -1.0f })
    {
        double previousShare = 1.0;
        for (const float amount : { 3.0f, 9.0f, 15.0f })
        {
            const Values values = settings(16, { { "gain6", sign * amount } });
            const double centre = measuredGainDb(16, values, 1000.0);
            EXPECT_NEAR(centre, sign * amount, 0.05);
            const double share = measuredGainDb(16, values, 1415.0) / centre;
            EXPECT_LT(share, previousShare - 0.03) << "gain " << sign * amount;
            previousShare = share;
        }
    }
}

TEST(Pelmarq, MidAndSideStayApart)
{
    const Values values = settings(18, { { "mid_low", 18.0f },
                                         { "mid_high", -18.0f },
                                         { "side_low", -18.0f },
                                         { "side_high", 18.0f },
                                         { "output", 18.0f },
                                         { "mix", 70.0f } });
    const Signal music = noise(24000, 7u, 0.5f);
    Signal inverted = music;
    for (float& x : inverted)
        x = -x;
    DynamicsEngine mono(18);
    mono.prepare(rate, 512);
    const Rendered monoOut = render(mono, music, music, values.data());
    DynamicsEngine side(18);
    side.prepare(rate, 512);
    const Rendered sideOut = render(side, music, inverted, values.data());
    for (std::size_t n = 0; n < music.size(); ++n)
    {
        ASSERT_EQ(monoOut.left[n] - monoOut.right[n], 0.0f) << "a mono signal's side, frame " << n;
        ASSERT_EQ(sideOut.left[n] + sideOut.right[n], 0.0f) << "a side signal's mid, frame " << n;
    }
    EXPECT_GT(peakOf(monoOut.left, 0, music.size()), 0.1f);
    EXPECT_GT(peakOf(sideOut.left, 0, music.size()), 0.1f);
}
} // namespace
