#pragma once

// Playing an instrument product in tests, and measuring what comes out: fundamental frequency from
// zero crossings, the amplitude of a sine, and spectra.
#include "catalog/Catalog.h"
#include "engines/instrument/InstrumentEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace instrumenttest
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

constexpr std::int32_t tamraskId = duzazederu::instrument::Tamrask::catalogId;
constexpr std::int32_t ulvennaId = duzazederu::instrument::Ulvenna::catalogId;
constexpr std::int32_t varniskId = duzazederu::instrument::Varnisk::catalogId;
constexpr std::int32_t wistrelId = duzazederu::instrument::Wistrel::catalogId;
constexpr std::int32_t xandrioId = duzazederu::instrument::Xandrio::catalogId;
constexpr std::int32_t yelvardId = duzazederu::instrument::Yelvard::catalogId;
constexpr std::int32_t zenvaskId = duzazederu::instrument::Zenvask::catalogId;
constexpr std::int32_t abrivoId = duzazederu::instrument::Abrivo::catalogId;

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

inline double equalTempered(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// One product, prepared, with its parameter values at their defaults until a test sets them by id.
class Player
{
public:
    explicit Player(std::int32_t catalogId, double sampleRate = rate)
        : engine(catalogId),
          descriptor(duzazederu::buildInstrumentDescriptor(catalogId))
    {
        engine.prepare(sampleRate, 512);
        for (int i = 0; i < descriptor.parameterCount; ++i)
            values[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;
    }

    Player& set(const char* id, float value)
    {
        for (int i = 0; i < descriptor.parameterCount; ++i)
        {
            if (std::strcmp(descriptor.parameters[i].id, id) == 0)
            {
                values[static_cast<std::size_t>(i)] = value;
                return *this;
            }
        }
        ADD_FAILURE() << "no parameter " << id;
        return *this;
    }

    Stereo render(std::size_t frames)
    {
        Stereo out { std::vector<float>(frames), std::vector<float>(frames) };
        for (std::size_t n = 0; n < frames; ++n)
            engine.process(&out.left[n], &out.right[n], values.data());
        return out;
    }

    duzazederu::InstrumentEngine& operator*() { return engine; }
    duzazederu::InstrumentEngine* operator->() { return &engine; }

private:
    duzazederu::InstrumentEngine engine;
    duzazederu::ProductDescriptor descriptor;
    std::array<float, duzazederu::maxParameters> values {};
};

inline std::vector<float> slice(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    return std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(begin),
                              x.begin() + static_cast<std::ptrdiff_t>(end));
}

// Fundamental from the upward zero crossings, each placed by linear interpolation: (crossings - 1)
// periods between the first and the last. Meant for signals with one upward crossing per period.
inline double zeroCrossingFrequency(const std::vector<float>& x, double sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t n = 0; n + 1 < x.size(); ++n)
    {
        if (x[n] < 0.0f && x[n + 1] >= 0.0f)
        {
            const double t = static_cast<double>(n) + x[n] / (static_cast<double>(x[n]) - x[n + 1]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

// Amplitude of a sine of angular frequency w per sample, sample by sample: the sample and its
// quadrature from the central difference, A^2 = x[n]^2 + ((x[n+1] - x[n-1]) / (2 sin w))^2.
inline std::vector<double> sineAmplitude(const std::vector<float>& x, double w)
{
    std::vector<double> amplitude(x.size(), 0.0);
    for (std::size_t n = 1; n + 1 < x.size(); ++n)
    {
        const double quadrature = (static_cast<double>(x[n + 1]) - x[n - 1]) / (2.0 * std::sin(w));
        amplitude[n] = std::sqrt(static_cast<double>(x[n]) * x[n] + quadrature * quadrature);
    }
    return amplitude;
}

// In-place radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length)
        {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<double> even = a[start + k];
                const std::complex<double> odd = a[start + k + length / 2] * w;
                a[start + k] = even + odd;
                a[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

// Power spectrum (bins 0 to N/2) of x under a 4-term Blackman-Harris window, whose side lobes sit
// 92 dB down and whose main lobe spans 4 bins either side.
inline std::vector<double> powerSpectrum(const std::vector<float>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const double phase = 2.0 * pi * static_cast<double>(i) / static_cast<double>(n);
        const double window =
            0.35875 - 0.48829 * std::cos(phase) + 0.14128 * std::cos(2.0 * phase) - 0.01168 * std::cos(3.0 * phase);
        a[i] = x[i] * window;
    }
    fft(a);
    std::vector<double> power(n / 2 + 1);
    for (std::size_t i = 0; i < power.size(); ++i)
        power[i] = std::norm(a[i]);
    return power;
}

constexpr std::size_t windowHalfWidth = 6;

// Power within the window's main lobe around a frequency.
inline double powerNear(const std::vector<double>& power, double frequency, double sampleRate)
{
    const std::size_t n = (power.size() - 1) * 2;
    const double bin = frequency * static_cast<double>(n) / sampleRate;
    double sum = 0.0;
    for (std::size_t i = 0; i < power.size(); ++i)
        if (std::fabs(static_cast<double>(i) - bin) <= windowHalfWidth)
            sum += power[i];
    return sum;
}

inline double decibels(double powerRatio)
{
    return 10.0 * std::log10(powerRatio);
}
} // namespace instrumenttest
