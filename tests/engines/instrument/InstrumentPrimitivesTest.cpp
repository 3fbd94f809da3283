// The building blocks of the voices: the state-variable filter against its transfer function, the noise
// generator, the wave tables, the note-frequency table and the oscillator's short form between its steps.
#include "InstrumentTestSupport.h"

#include "engines/instrument/BlepOscillator.h"
#include "engines/instrument/NoiseGenerator.h"
#include "engines/instrument/NoteFrequency.h"
#include "engines/instrument/StateVariableFilter.h"
#include "engines/instrument/WavetableSpectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace duzazederu::instrument;
using instrumenttest::fft;

// Steady-state gain on sines against the low-pass response of the trapezoidal state-variable filter,
// H(z) = g^2 (1 + z^-1)^2 / ((1 + g (g + k)) - 2 (1 - g^2) z^-1 + (1 - g (k - g)) z^-2).
TEST(StateVariableFilterResponse, MatchesItsTransferFunction)
{
    const double sr = 48000.0;
    for (const double cutoff : { 200.0, 2000.0, 12000.0 })
    {
        for (const float resonance : { 0.0f, 0.5f, 1.0f })
        {
            const auto g = static_cast<float>(StateVariableFilter::gain(cutoff, sr));
            const double k = 2.0 - 1.85 * resonance;
            for (const double frequency : { 0.5 * cutoff, cutoff, 1.5 * cutoff })
            {
                const double w = 2.0 * instrumenttest::pi * frequency / sr;
                const std::complex<double> z1 = std::polar(1.0, -w);
                const double gd = g;
                const std::complex<double> h =
                    gd * gd * (1.0 + z1) * (1.0 + z1)
                    / ((1.0 + gd * (gd + k)) - 2.0 * (1.0 - gd * gd) * z1 + (1.0 - gd * (k - gd)) * z1 * z1);
                std::array<float, 2> state {};
                std::complex<double> correlation;
                const int settle = 48000;
                const int measure = 48000;
                for (int n = 0; n < settle + measure; ++n)
                {
                    const float y =
                        StateVariableFilter::lowpass(state, static_cast<float>(std::sin(w * n)), g, resonance);
                    if (n >= settle)
                        correlation += static_cast<double>(y) * std::polar(1.0, -w * n);
                }
                const double measured = 2.0 * std::abs(correlation) / measure;
                EXPECT_NEAR(measured, std::abs(h), 2.0e-3 * std::abs(h))
                    << "cutoff " << cutoff << ", resonance " << resonance << ", at " << frequency << " Hz";
            }
        }
    }
}

TEST(StateVariableFilterResponse, CutoffIsHeldBetween10HzAnd42PercentOfTheRate)
{
    EXPECT_EQ(StateVariableFilter::gain(1.0, 48000.0), StateVariableFilter::gain(10.0, 48000.0));
    EXPECT_EQ(StateVariableFilter::gain(30000.0, 48000.0), StateVariableFilter::gain(0.42 * 48000.0, 48000.0));
    EXPECT_LT(StateVariableFilter::gain(18000.0, 48000.0), StateVariableFilter::gain(30000.0, 48000.0));
}

TEST(NoiseGeneratorOutput, IsUniformOverMinusOneToOne)
{
    NoiseGenerator noise;
    std::array<int, 20> histogram {};
    const int draws = 200000;
    for (int i = 0; i < draws; ++i)
    {
        const float x = noise.next();
        ASSERT_GE(x, -1.0f);
        ASSERT_LT(x, 1.0f);
        ++histogram[static_cast<std::size_t>((x + 1.0f) * 10.0f)];
    }
    for (const int count : histogram)
        EXPECT_NEAR(count, draws / 20, draws / 20 / 10);

    // A reset replays the same sequence.
    NoiseGenerator again;
    noise.reset();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(noise.next(), again.next());
}

// Each level of every table holds the lowest 128 / 2^L harmonics of its spectrum and nothing above,
// stays within +-1, and closes its cycle.
TEST(SpectralTableBank, LevelsHoldTheirHarmonicsAndNothingAbove)
{
    const auto tables = std::make_unique<SpectralTables>();
    tables->build();
    for (std::size_t family = 0; family < SpectralTables::families; ++family)
    {
        for (std::size_t frame = 0; frame < SpectralTables::frames; ++frame)
        {
            double total = 0.0;
            for (std::size_t k = 1; k <= SpectralTables::harmonics; ++k)
                total += std::fabs(SpectralTables::amplitude(family, frame, k));
            for (std::size_t level = 0; level < SpectralTables::levels; ++level)
            {
                SCOPED_TRACE("family " + std::to_string(family) + ", frame " + std::to_string(frame) + ", level "
                             + std::to_string(level));
                const float* table = tables->table(family, frame, level);
                EXPECT_EQ(table[SpectralTables::cycleLength], table[0]);
                std::vector<std::complex<double>> bins(SpectralTables::cycleLength);
                for (std::size_t n = 0; n < SpectralTables::cycleLength; ++n)
                {
                    ASSERT_LE(std::fabs(table[n]), 1.0f);
                    bins[n] = table[n];
                }
                fft(bins);
                const std::size_t kept = SpectralTables::harmonics >> level;
                for (std::size_t k = 1; k < SpectralTables::cycleLength / 2; ++k)
                {
                    // A sine of amplitude a shows as a / 2 * N in its bin, with the sign in the imaginary part.
                    const double measured = -2.0 * bins[k].imag() / SpectralTables::cycleLength;
                    const double expected = k <= kept ? SpectralTables::amplitude(family, frame, k) / total : 0.0;
                    ASSERT_NEAR(measured, expected, 1.0e-6) << "harmonic " << k;
                }
            }
        }
    }
}

TEST(NoteFrequencies, TheTableIsEqualTemperedFromNoteMinus12To163)
{
    NoteFrequencyTable table;
    table.fill();
    EXPECT_DOUBLE_EQ(table[81], 440.0);
    EXPECT_DOUBLE_EQ(table[0], 440.0 / 64.0 * std::pow(2.0, -9.0 / 12.0));
    for (std::size_t i = 1; i < NoteFrequencyTable::size; ++i)
        EXPECT_NEAR(table[i] / table[i - 1], std::pow(2.0, 1.0 / 12.0), 1.0e-14);
}

// Played in runs of framesAwayFromSteps() frames by nextAwayFromSteps(), and by next() elsewhere, with
// increments that wander below a bound as a vibrato makes them, the oscillator gives exactly the samples and
// phases of next() alone, for narrow and wide pulses, saw and pulse blends, and increments from near 0 to the
// largest; and the short form carries most frames wherever a period spans many of them.
TEST(BlepOscillatorShortForm, GivesTheSamplesOfTheWholeForm)
{
    using duzazederu::instrument::BlepOscillator;
    constexpr std::size_t frames = 20000;
    for (const double width : { 0.1, 0.37, 0.5, 0.9 })
    {
        for (const double shape : { 0.0, 0.25, 1.0 })
        {
            for (const double largest : { 1.0e-7, 0.0003, 0.005, 0.05, 0.2, 0.45 })
            {
                SCOPED_TRACE(::testing::Message()
                             << "width " << width << ", shape " << shape << ", increment " << largest);
                double whole = 0.0;
                double runs = 0.0;
                std::size_t shortFrames = 0;
                for (std::size_t i = 0; i < frames;)
                {
                    const std::size_t clear = BlepOscillator::framesAwayFromSteps(runs, width, largest);
                    const bool away = clear > 0;
                    const std::size_t run = std::min(std::max(clear, std::size_t { 1 }), frames - i);
                    for (const std::size_t end = i + run; i < end; ++i)
                    {
                        const double increment = largest * (0.98 + 0.02 * std::sin(0.001 * static_cast<double>(i)));
                        const float expected = BlepOscillator::next(whole, increment, width, shape);
                        const float measured = away ? BlepOscillator::nextAwayFromSteps(runs, increment, width, shape)
                                                    : BlepOscillator::next(runs, increment, width, shape);
                        ASSERT_EQ(measured, expected) << "frame " << i;
                        ASSERT_EQ(runs, whole) << "frame " << i;
                        shortFrames += away ? 1 : 0;
                    }
                }
                if (largest <= 0.005)
                    EXPECT_GT(shortFrames, frames * 9 / 10);
            }
        }
    }
}
} // namespace
