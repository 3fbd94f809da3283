#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace halvo::bench
{
// Every benchmark runs 512 stereo frames at 48 kHz per iteration, unless it says otherwise.
constexpr double sampleRate = 48000.0;
constexpr int blockFrames = 512;

// One channel of uniform noise at half full scale, the same on every run.
inline std::vector<float> makeNoise(std::uint32_t seed, int frames = blockFrames)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (auto& sample : samples)
        sample = noise(random);
    return samples;
}

// Time per stereo frame: the inverse of the frame rate over the measured time, printed in seconds
// with an SI prefix, so "time_per_frame=21.3ns" means 21.3 nanoseconds for one left-right pair.
inline void reportTimePerFrame(benchmark::State& state, int framesPerIteration = blockFrames)
{
    state.counters["time_per_frame"] = benchmark::Counter(
        framesPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace halvo::bench
