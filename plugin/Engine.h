#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvo
{
// Longest cabinet response an engine is handed, in samples.
constexpr std::size_t maxImpulseResponseSamples = 2048;

// What the Processor drives: stereo frames with one set of parameter values, meters, MIDI and the cabinet
// response. A block of frames sounds exactly like the same frames one at a time.
class Engine
{
public:
    virtual ~Engine() = default;
    virtual void prepare(double sampleRate, std::int32_t maximumBlockSize) = 0;
    // Processes frames (at least 1) of left and right in place, all with the same values.
    virtual void processBlock(float* left, float* right, std::int32_t frames, const float* values) = 0;
    void process(float* left, float* right, const float* values) { processBlock(left, right, 1, values); }
    virtual float bandReduction(std::int32_t band) = 0;
    // The four bands' reductions at once, for the meters that show them every block.
    virtual std::array<float, 4> bandReductions()
    {
        return { bandReduction(0), bandReduction(1), bandReduction(2), bandReduction(3) };
    }
    virtual std::int32_t latencySamples() = 0;
    virtual float gainReduction() = 0;
    virtual void noteOn(std::int32_t note, float velocity) = 0;
    virtual void noteOff(std::int32_t note) = 0;
    virtual void allNotesOff() = 0;
    virtual void setPitchBend(float semitones) = 0;
    virtual void setImpulseResponse(const std::vector<float>& samples) = 0;
    // Seconds the sound rings on after the input or the last note stops, with these parameter values
    // (infinity: for ever). Safe to call from any thread.
    virtual double tailSeconds(const float* values) const = 0;
};

// The engine of the id's family, wrapped behind Engine.
std::unique_ptr<Engine> makeEngine(std::int32_t catalogId);
// The same engine running its family's stand-in on the id's row in place of the product: the family's frame
// around a product that only passes audio through (an instrument's sounds nothing), for measuring the frame.
std::unique_ptr<Engine> makeStandInEngine(std::int32_t catalogId);
} // namespace halvo
