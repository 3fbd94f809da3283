#include "engines/common/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <vector>

namespace
{
using duzazederu::BiquadCoefficients;
using duzazederu::BiquadKind;
using duzazederu::biquadResponse;
using duzazederu::BiquadSlot;
using duzazederu::designBiquad;

constexpr double pi = 3.14159265358979323846;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const char* kindName(BiquadKind kind)
{
    const char* names[] = { "lowPass", "highPass", "bandPass", "peaking", "lowShelf", "highShelf" };
    return names[static_cast<int>(kind)];
}

// The analog prototype of each kind at the normalised frequency s = j w / w0. The bilinear transform
// prewarped at f0 maps f to w / w0 = tan(pi f / sr) / tan(pi f0 / sr), so the digital section must match
// these magnitudes exactly at every frequency.
double analyticMagnitude(BiquadKind kind, double f0, double q, double gainDb, double f, double sr)
{
    const std::complex<double> s(0.0, std::tan(pi * f / sr) / std::tan(pi * f0 / sr));
    const double A = std::pow(10.0, gainDb / 40.0);
    const std::complex<double> s2 = s * s;
    switch (kind)
    {
        case BiquadKind::lowPass: return std::abs(1.0 / (s2 + s / q + 1.0));
        case BiquadKind::highPass: return std::abs(s2 / (s2 + s / q + 1.0));
        case BiquadKind::bandPass: return std::abs((s / q) / (s2 + s / q + 1.0));
        case BiquadKind::peaking: return std::abs((s2 + s * (A / q) + 1.0) / (s2 + s / (A * q) + 1.0));
        case BiquadKind::lowShelf:
        case BiquadKind::highShelf:
        {
            // Q is the shelf slope S: 1/Q' = sqrt((A + 1/A)(1/S - 1) + 2).
            const double k = std::sqrt(A) * std::sqrt((A + 1.0 / A) * (1.0 / q - 1.0) + 2.0);
            if (kind == BiquadKind::lowShelf)
                return std::abs(A * (s2 + k * s + A) / (A * s2 + k * s + 1.0));
            return std::abs(A * (A * s2 + k * s + 1.0) / (s2 + k * s + A));
        }
    }
    return 0.0;
}

struct Design
{
    BiquadKind kind;
    double frequency;
    double q;
    double gainDb;
    double sampleRate;
};

std::ostream& operator<<(std::ostream& out, const Design& d)
{
    return out << kindName(d.kind) << " " << d.frequency << " Hz, Q " << d.q << ", " << d.gainDb << " dB at "
               << d.sampleRate << " Hz";
}

BiquadCoefficients designOf(const Design& d)
{
    return designBiquad(d.kind, d.frequency, d.q, d.gainDb, d.sampleRate);
}

void expectSameCoefficients(const BiquadCoefficients& a, const BiquadCoefficients& b)
{
    EXPECT_EQ(a.b0, b.b0);
    EXPECT_EQ(a.b1, b.b1);
    EXPECT_EQ(a.b2, b.b2);
    EXPECT_EQ(a.a1, b.a1);
    EXPECT_EQ(a.a2, b.a2);
}

const Design everyKind[] = {
    { BiquadKind::lowPass, 1000.0, 0.707, 0.0, 48000.0 }, { BiquadKind::lowPass, 8000.0, 4.0, 0.0, 44100.0 },
    { BiquadKind::highPass, 80.0, 0.707, 0.0, 48000.0 },  { BiquadKind::highPass, 25.0, 3.0, 0.0, 96000.0 },
    { BiquadKind::bandPass, 6500.0, 1.0, 0.0, 48000.0 },  { BiquadKind::bandPass, 2000.0, 0.4, 0.0, 44100.0 },
    { BiquadKind::peaking, 1000.0, 0.8, 12.0, 48000.0 },  { BiquadKind::peaking, 250.0, 10.0, -18.0, 44100.0 },
    { BiquadKind::lowShelf, 110.0, 0.7, 9.0, 48000.0 },   { BiquadKind::lowShelf, 300.0, 0.25, -15.0, 96000.0 },
    { BiquadKind::highShelf, 9000.0, 0.7, 6.0, 48000.0 }, { BiquadKind::highShelf, 4000.0, 1.0, -12.0, 44100.0 },
};

TEST(BiquadDesign, EveryKindMatchesItsAnalyticResponseAcrossTheBand)
{
    for (const Design& d : everyKind)
    {
        SCOPED_TRACE(testing::PrintToString(d));
        const BiquadCoefficients section = designOf(d);
        for (const double ratio : { 0.1, 0.25, 0.5, 0.9, 1.0, 1.1, 2.0, 4.0, 10.0 })
        {
            const double f = d.frequency * ratio;
            if (f >= 0.5 * d.sampleRate)
                continue;
            const double expected = analyticMagnitude(d.kind, d.frequency, d.q, d.gainDb, f, d.sampleRate);
            const double measured = std::abs(biquadResponse(section, f, d.sampleRate));
            EXPECT_NEAR(measured, expected, 1e-7 * std::max(expected, 1e-3)) << "at " << f << " Hz";
        }
    }
}

TEST(BiquadDesign, NamedPointsOfEachKind)
{
    const double sr = 48000.0;
    auto magnitudeDb = [sr](BiquadKind kind, double f0, double q, double gain, double f) {
        return 20.0 * std::log10(std::abs(biquadResponse(designBiquad(kind, f0, q, gain, sr), f, sr)));
    };
    // Butterworth corners are 3 dB down; the band-pass peaks at 0 dB; bells and shelves reach their gain.
    EXPECT_NEAR(magnitudeDb(BiquadKind::lowPass, 1000.0, std::sqrt(0.5), 0.0, 1000.0), -3.0103, 1e-3);
    EXPECT_NEAR(magnitudeDb(BiquadKind::highPass, 1000.0, std::sqrt(0.5), 0.0, 1000.0), -3.0103, 1e-3);
    EXPECT_NEAR(magnitudeDb(BiquadKind::lowPass, 1000.0, 0.707, 0.0, 10.0), 0.0, 1e-6);
    EXPECT_NEAR(magnitudeDb(BiquadKind::highPass, 100.0, 0.707, 0.0, 20000.0), 0.0, 1e-3);
    EXPECT_NEAR(magnitudeDb(BiquadKind::bandPass, 3000.0, 2.0, 0.0, 3000.0), 0.0, 1e-9);
    EXPECT_NEAR(magnitudeDb(BiquadKind::peaking, 3000.0, 2.0, 7.5, 3000.0), 7.5, 1e-9);
    EXPECT_NEAR(magnitudeDb(BiquadKind::peaking, 3000.0, 2.0, -7.5, 3000.0), -7.5, 1e-9);
    EXPECT_NEAR(magnitudeDb(BiquadKind::lowShelf, 200.0, 0.7, 9.0, 5.0), 9.0, 0.01);
    EXPECT_NEAR(magnitudeDb(BiquadKind::lowShelf, 200.0, 0.7, 9.0, 200.0), 4.5, 1e-9);
    EXPECT_NEAR(magnitudeDb(BiquadKind::lowShelf, 200.0, 0.7, 9.0, 20000.0), 0.0, 1e-3);
    EXPECT_NEAR(magnitudeDb(BiquadKind::highShelf, 5000.0, 0.7, -6.0, 5000.0), -3.0, 1e-9);
    EXPECT_NEAR(magnitudeDb(BiquadKind::highShelf, 5000.0, 0.7, -6.0, 20.0), 0.0, 1e-3);
}

// Rendering a steady sine through a slot gives the magnitude the response function promises.
TEST(BiquadSlotProcessing, SteadySinesComeOutAtTheDesignedMagnitude)
{
    const double sr = 48000.0;
    for (const Design& d : everyKind)
    {
        if (d.sampleRate != sr)
            continue;
        SCOPED_TRACE(testing::PrintToString(d));
        for (const double f : { 0.5 * d.frequency, d.frequency, 2.0 * d.frequency })
        {
            BiquadSlot slot;
            slot.design(d.kind, d.frequency, d.q, d.gainDb, d.sampleRate);
            // Two seconds; the second one, a whole number of periods, is measured by correlation.
            const int frames = 96000;
            double re = 0.0;
            double im = 0.0;
            for (int n = 0; n < frames; ++n)
            {
                const double phase = 2.0 * pi * f * n / sr;
                const float y = slot.process(static_cast<float>(0.5 * std::sin(phase)));
                if (n >= frames / 2)
                {
                    re += y * std::cos(phase);
                    im += y * std::sin(phase);
                }
            }
            const double amplitude = 2.0 * std::hypot(re, im) / (frames / 2);
            const double expected = 0.5 * std::abs(biquadResponse(slot.coefficients, f, sr));
            EXPECT_NEAR(amplitude, expected, 1e-5 * expected + 1e-7) << "at " << f << " Hz";
        }
    }
}

TEST(BiquadSlotProcessing, AnImpulseDecaysToExactSilence)
{
    BiquadSlot slot;
    slot.design(BiquadKind::peaking, 60.0, 20.0, 18.0, 48000.0);
    float y = slot.process(1.0f);
    for (int n = 0; n < 2000000 && (slot.z1 != 0.0 || slot.z2 != 0.0); ++n)
        y = slot.process(0.0f);
    EXPECT_EQ(slot.z1, 0.0);
    EXPECT_EQ(slot.z2, 0.0);
    EXPECT_EQ(slot.process(0.0f), 0.0f);
    EXPECT_TRUE(std::isfinite(y));
}

// Requests outside the limits design the section at the limit.
TEST(BiquadDesign, RequestsAreLimitedBeforeDesign)
{
    struct Case
    {
        const char* what;
        Design request;
        Design limited;
    };
    const Case cases[] = {
        { "5 Hz floor",
          { BiquadKind::highPass, 1.0, 0.707, 0.0, 48000.0 },
          { BiquadKind::highPass, 5.0, 0.707, 0.0, 48000.0 } },
        { "negative frequency",
          { BiquadKind::lowShelf, -300.0, 0.7, 6.0, 48000.0 },
          { BiquadKind::lowShelf, 5.0, 0.7, 6.0, 48000.0 } },
        { "0.45 x rate ceiling",
          { BiquadKind::lowPass, 23000.0, 0.707, 0.0, 48000.0 },
          { BiquadKind::lowPass, 21600.0, 0.707, 0.0, 48000.0 } },
        { "ceiling at 44.1 kHz",
          { BiquadKind::peaking, 30000.0, 1.0, 6.0, 44100.0 },
          { BiquadKind::peaking, 19845.0, 1.0, 6.0, 44100.0 } },
        { "Q floor",
          { BiquadKind::bandPass, 1000.0, 0.05, 0.0, 48000.0 },
          { BiquadKind::bandPass, 1000.0, 0.2, 0.0, 48000.0 } },
        { "Q ceiling",
          { BiquadKind::peaking, 1000.0, 50.0, -9.0, 48000.0 },
          { BiquadKind::peaking, 1000.0, 20.0, -9.0, 48000.0 } },
        { "shelf slope floor",
          { BiquadKind::lowShelf, 200.0, 0.21, 9.0, 48000.0 },
          { BiquadKind::lowShelf, 200.0, 0.25, 9.0, 48000.0 } },
        { "shelf slope under the Q floor",
          { BiquadKind::highShelf, 5000.0, 0.1, -6.0, 48000.0 },
          { BiquadKind::highShelf, 5000.0, 0.25, -6.0, 48000.0 } },
        { "shelf slope ceiling",
          { BiquadKind::highShelf, 5000.0, 3.0, 6.0, 48000.0 },
          { BiquadKind::highShelf, 5000.0, 1.0, 6.0, 48000.0 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const BiquadCoefficients requested = designOf(c.request);
        const BiquadCoefficients limited = designOf(c.limited);
        for (const double f : { 10.0, 100.0, 1000.0, 5000.0, 15000.0 })
            EXPECT_NEAR(std::abs(biquadResponse(requested, f, c.request.sampleRate)),
                        std::abs(biquadResponse(limited, f, c.limited.sampleRate)), 1e-12)
                << "at " << f << " Hz";
    }
}

TEST(BiquadSlotCache, TheSameRequestKeepsTheCoefficients)
{
    BiquadSlot slot;
    slot.design(BiquadKind::peaking, 1000.0, 1.0, 6.0, 48000.0);
    expectSameCoefficients(slot.coefficients, designBiquad(BiquadKind::peaking, 1000.0, 1.0, 6.0, 48000.0));

    // Coefficients that no design would give show whether a request redesigned the slot.
    const BiquadCoefficients marker { 0.5, 0.25, 0.125, 0.0625, 0.03125 };
    slot.coefficients = marker;
    slot.design(BiquadKind::peaking, 1000.0, 1.0, 6.0, 48000.0);
    expectSameCoefficients(slot.coefficients, marker);

    // Requests that only differ outside the limits are the same request.
    slot.design(BiquadKind::highPass, 2.0, 0.1, 0.0, 48000.0);
    slot.coefficients = marker;
    slot.design(BiquadKind::highPass, 4.0, 0.15, 0.0, 48000.0);
    expectSameCoefficients(slot.coefficients, marker);
}

TEST(BiquadSlotCache, AnyChangedFieldRedesignsAndKeepsTheState)
{
    const Design base { BiquadKind::lowShelf, 200.0, 0.7, 6.0, 48000.0 };
    const Design changed[] = {
        { BiquadKind::highShelf, 200.0, 0.7, 6.0, 48000.0 }, { BiquadKind::lowShelf, 201.0, 0.7, 6.0, 48000.0 },
        { BiquadKind::lowShelf, 200.0, 0.71, 6.0, 48000.0 }, { BiquadKind::lowShelf, 200.0, 0.7, 6.5, 48000.0 },
        { BiquadKind::lowShelf, 200.0, 0.7, 6.0, 44100.0 },
    };
    for (const Design& d : changed)
    {
        SCOPED_TRACE(testing::PrintToString(d));
        BiquadSlot slot;
        slot.design(base.kind, base.frequency, base.q, base.gainDb, base.sampleRate);
        slot.process(0.75f);
        const double z1 = slot.z1;
        const double z2 = slot.z2;
        slot.design(d.kind, d.frequency, d.q, d.gainDb, d.sampleRate);
        expectSameCoefficients(slot.coefficients, designOf(d));
        EXPECT_EQ(slot.z1, z1);
        EXPECT_EQ(slot.z2, z2);
    }
}

TEST(BiquadSlotCache, ANaNRequestAlwaysRedesigns)
{
    BiquadSlot slot;
    const BiquadCoefficients marker { 0.5, 0.25, 0.125, 0.0625, 0.03125 };
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        slot.coefficients = marker;
        slot.design(BiquadKind::peaking, 1000.0, 1.0, nan, 48000.0);
        EXPECT_TRUE(std::isnan(slot.coefficients.b0)) << "request " << repeat;
    }
    // And the next sound request recovers.
    slot.design(BiquadKind::peaking, 1000.0, 1.0, 3.0, 48000.0);
    expectSameCoefficients(slot.coefficients, designBiquad(BiquadKind::peaking, 1000.0, 1.0, 3.0, 48000.0));
}

TEST(BiquadSlotCache, AResetSlotPassesAudioAndDesignsOnTheFirstRequest)
{
    BiquadSlot slot;
    slot.design(BiquadKind::peaking, 440.0, 2.0, 3.0, 48000.0);
    slot.process(0.5f);
    slot.reset();
    EXPECT_EQ(slot.process(0.3f), 0.3f);
    EXPECT_EQ(slot.process(-0.7f), -0.7f);

    // The reset cache holds kind 0 (low-pass); a low-pass request must still design.
    slot.reset();
    slot.design(BiquadKind::lowPass, 5.0, 0.2, 0.0, 48000.0);
    expectSameCoefficients(slot.coefficients, designBiquad(BiquadKind::lowPass, 5.0, 0.2, 0.0, 48000.0));
}
} // namespace
