#pragma once

// Signals, rendering and comparisons shared by the time engine tests.
#include "catalog/Catalog.h"
#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace timetest
{
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

inline Stereo silence(std::size_t frames)
{
    return { std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f) };
}

inline Stereo impulse(std::size_t frames, int channel, std::size_t at = 0)
{
    Stereo s = silence(frames);
    (channel == 0 ? s.left : s.right)[at] = 1.0f;
    return s;
}

// Independent uniform noise of the given peak on both channels for the first burstFrames frames, silence after.
inline Stereo noiseBurst(std::size_t frames, std::size_t burstFrames, unsigned seed = 7, float peak = 1.0f)
{
    Stereo s = silence(frames);
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-peak, peak);
    for (std::size_t n = 0; n < burstFrames; ++n)
    {
        s.left[n] = uniform(generator);
        s.right[n] = uniform(generator);
    }
    return s;
}

inline Stereo render(duzazederu::TimeEngine& engine, Stereo signal, const float* values)
{
    for (std::size_t n = 0; n < signal.left.size(); ++n)
        engine.processBlock(&signal.left[n], &signal.right[n], 1, values);
    return signal;
}

inline void expectIdentical(const Stereo& a, const Stereo& b)
{
    ASSERT_EQ(a.left.size(), b.left.size());
    for (std::size_t n = 0; n < a.left.size(); ++n)
    {
        ASSERT_EQ(a.left[n], b.left[n]) << "left, frame " << n;
        ASSERT_EQ(a.right[n], b.right[n]) << "right, frame " << n;
    }
}

// A product's control values in descriptor order: its defaults with the named controls changed.
class Settings
{
public:
    Settings(std::int32_t catalogId, std::initializer_list<std::pair<const char*, float>> changes = {})
        : descriptor(duzazederu::buildProductDescriptor(catalogId))
    {
        for (int i = 0; i < descriptor.parameterCount; ++i)
            slots[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;
        for (const auto& change : changes)
            set(change.first, change.second);
    }

    Settings& set(const std::string& id, float value)
    {
        for (int i = 0; i < descriptor.parameterCount; ++i)
        {
            if (id == descriptor.parameters[i].id)
            {
                slots[static_cast<std::size_t>(i)] = value;
                return *this;
            }
        }
        ADD_FAILURE() << "no control \"" << id << "\" on " << descriptor.name;
        return *this;
    }

    // Every control at its maximum.
    Settings& allAtMaximum()
    {
        for (int i = 0; i < descriptor.parameterCount; ++i)
            slots[static_cast<std::size_t>(i)] = descriptor.parameters[i].maximum;
        return *this;
    }

    const float* values() const { return slots.data(); }

private:
    duzazederu::ProductDescriptor descriptor;
    std::array<float, duzazederu::maxParameters> slots {};
};

inline Stereo render(duzazederu::TimeEngine& engine, Stereo signal, const Settings& settings)
{
    return render(engine, std::move(signal), settings.values());
}

// A freshly prepared engine of the product rendering the signal.
inline Stereo renderFresh(std::int32_t catalogId, const Stereo& signal, const Settings& settings, double rate = 48000.0)
{
    duzazederu::TimeEngine engine(catalogId);
    engine.prepare(rate, 512);
    return render(engine, signal, settings);
}

// Index of the last frame where either channel is not exactly 0, or -1 for pure silence.
inline long lastSound(const Stereo& s)
{
    for (std::size_t n = s.left.size(); n-- > 0;)
        if (s.left[n] != 0.0f || s.right[n] != 0.0f)
            return static_cast<long>(n);
    return -1;
}

// Index of the first frame where either channel is not exactly 0, or -1 for pure silence.
inline long firstSound(const Stereo& s)
{
    for (std::size_t n = 0; n < s.left.size(); ++n)
        if (s.left[n] != 0.0f || s.right[n] != 0.0f)
            return static_cast<long>(n);
    return -1;
}
} // namespace timetest
