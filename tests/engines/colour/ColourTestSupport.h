#pragma once

// Signals, parameter sets, rendering and a small FFT for the colour engine tests.
#include "catalog/Catalog.h"
#include "engines/colour/ColourEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace colourtest
{
using duzazederu::ColourEngine;

constexpr double pi = 3.14159265358979323846;

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

inline Stereo silence(std::size_t frames)
{
    return { std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f) };
}

// The same sine on both channels: amplitude sin(2 pi f n / sr).
inline Stereo sine(std::size_t frames, double frequency, double amplitude, double sampleRate = 48000.0)
{
    Stereo s = silence(frames);
    for (std::size_t n = 0; n < frames; ++n)
    {
        const double phase = 2.0 * pi * frequency * static_cast<double>(n) / sampleRate;
        const auto x = static_cast<float>(amplitude * std::sin(phase));
        s.left[n] = x;
        s.right[n] = x;
    }
    return s;
}

// Independent uniform noise in [-level, level] on each channel.
inline Stereo noise(std::size_t frames, float level, unsigned seed = 11)
{
    Stereo s = silence(frames);
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-level, level);
    for (std::size_t n = 0; n < frames; ++n)
    {
        s.left[n] = uniform(generator);
        s.right[n] = uniform(generator);
    }
    return s;
}

// A product's values in descriptor order, starting from its defaults.
class Values
{
public:
    explicit Values(std::int32_t catalogId) : descriptor(duzazederu::buildColourDescriptor(catalogId))
    {
        for (int i = 0; i < descriptor.parameterCount; ++i)
            slots[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;
    }

    // Sets the parameter with this id; an unknown id is a mistake in the test.
    Values& set(const std::string& id, float value)
    {
        for (int i = 0; i < descriptor.parameterCount; ++i)
            if (id == descriptor.parameters[i].id)
            {
                slots[static_cast<std::size_t>(i)] = value;
                return *this;
            }
        throw std::invalid_argument("no parameter " + id);
    }

    const float* data() const { return slots.data(); }

private:
    duzazederu::ProductDescriptor descriptor;
    std::array<float, duzazederu::maxParameters> slots {};
};

inline Stereo render(ColourEngine& engine, Stereo signal, const float* values)
{
    engine.processBlock(signal.left.data(), signal.right.data(), static_cast<std::int32_t>(signal.left.size()), values);
    return signal;
}

// A freshly prepared engine of the product, run over the signal.
inline Stereo renderProduct(std::int32_t catalogId, const Stereo& signal, const Values& values,
                            double sampleRate = 48000.0)
{
    ColourEngine engine(catalogId);
    engine.prepare(sampleRate, 512);
    return render(engine, signal, values.data());
}

// In-place radix-2 FFT, X[k] = sum x[n] e^(-2 pi i k n / N); the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& x)
{
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length)
        {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<double> even = x[start + k];
                const std::complex<double> odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

// Power of bins 0 to N / 2 of `count` samples starting at `first` (rectangular window).
inline std::vector<double> powerSpectrum(const std::vector<float>& signal, std::size_t first, std::size_t count)
{
    std::vector<std::complex<double>> bins(count);
    for (std::size_t n = 0; n < count; ++n)
        bins[n] = signal[first + n];
    fft(bins);
    std::vector<double> power(count / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(bins[k]);
    return power;
}

// One-pole y <- y + (x - y) c at e^(i w n).
inline std::complex<double> onePoleResponse(double c, double omega)
{
    return c / (1.0 - (1.0 - c) * std::polar(1.0, -omega));
}

// DC blocker (1 - z^-1) / (1 - p z^-1) at e^(i w n), with its float pole p = exp(-2 pi 5 Hz / sr).
inline std::complex<double> dcBlockerResponse(double omega, double sampleRate)
{
    const auto pole = static_cast<double>(static_cast<float>(std::exp(-2.0 * pi * 5.0 / sampleRate)));
    const std::complex<double> delay = std::polar(1.0, -omega);
    return (1.0 - delay) / (1.0 - pole * delay);
}

// The float coefficient of a colour one-pole at corner f: 1 - exp(-2 pi min(f, 0.45 sr) / sr).
inline double cornerCoefficient(double cornerHz, double sampleRate)
{
    return static_cast<float>(1.0 - std::exp(-2.0 * pi * std::min(cornerHz, 0.45 * sampleRate) / sampleRate));
}

// Amplitude of the sine at `frequency` in samples [first, first + count): the projection on e^(-i w n),
// exact when the window holds whole cycles.
inline double sineAmplitude(const std::vector<float>& signal, double frequency, std::size_t first, std::size_t count,
                            double sampleRate = 48000.0)
{
    const double omega = 2.0 * pi * frequency / sampleRate;
    std::complex<double> projection;
    for (std::size_t n = first; n < first + count; ++n)
        projection += static_cast<double>(signal[n]) * std::polar(1.0, -omega * static_cast<double>(n));
    return 2.0 * std::abs(projection) / static_cast<double>(count);
}

// Amplitude ratio of a level in dB: 10^(dB / 20).
inline double amplitudeOf(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

inline double decibels(double powerRatio)
{
    return 10.0 * std::log10(powerRatio);
}

// The tone whose aliases the oversampling tests measure: its third harmonic lies near Nyquist at 44.1 and 48 kHz.
constexpr double aliasTone = 7008.0;

// Frames in one period of the pattern the tone makes with the rate: a whole number of its cycles.
inline std::size_t periodFrames(double rate)
{
    const auto frames = static_cast<std::size_t>(rate);
    return frames / std::gcd(frames, static_cast<std::size_t>(aliasTone));
}

// The aliases of the tone in dB against it: the power of every component below 20 kHz and below Nyquist that is
// neither DC nor a harmonic of the tone. `signal` runs at `oversampling` times the rate from `first` on; a window
// of whole periods puts every harmonic and every alias on a line k sr / N. On a signal sampled at four times
// the rate, reading only the lines below Nyquist is ideal decimation.
inline double aliasShare(const std::vector<float>& signal, std::size_t first, double rate, std::size_t oversampling)
{
    const std::size_t period = periodFrames(rate);
    const std::size_t window = period * oversampling;
    const double top = std::min(20000.0, rate / 2.0);
    double aliases = 0.0;
    double fundamental = 0.0;
    for (std::size_t k = 1; static_cast<double>(k) * rate / static_cast<double>(period) < top; ++k)
    {
        // Goertzel at line k of the window.
        const double c = 2.0 * std::cos(2.0 * pi * static_cast<double>(k) / static_cast<double>(window));
        double s1 = 0.0;
        double s2 = 0.0;
        for (std::size_t n = first; n < first + window; ++n)
        {
            const double v = signal[n] + c * s1 - s2;
            s2 = s1;
            s1 = v;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        const std::size_t cycles = k * static_cast<std::size_t>(rate); // the line's frequency times the period
        const std::size_t toneCycles = static_cast<std::size_t>(aliasTone) * period;
        if (cycles % toneCycles != 0)
            aliases += power;
        else if (cycles == toneCycles)
            fundamental = power;
    }
    return decibels(aliases / fundamental);
}

// Peak magnitude over [first, end).
inline float peak(const std::vector<float>& signal, std::size_t first)
{
    float largest = 0.0f;
    for (std::size_t n = first; n < signal.size(); ++n)
        largest = std::max(largest, std::fabs(signal[n]));
    return largest;
}
} // namespace colourtest
