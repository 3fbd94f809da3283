#pragma once

#include "plugin/Engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace halvo::testing
{
// An engine whose output, latency and MIDI history a test controls and reads back.
class RecordingEngine final : public Engine
{
public:
    enum class Output
    {
        input,    // passes the frame through
        constant, // writes constantValue on both sides
        sum       // writes left + right on both sides
    };

    // One logged MIDI call; note is -1 for calls without a key, and value holds the velocity for
    // noteOn, the semitones for pitchBend and 0 otherwise.
    struct Event
    {
        enum Kind
        {
            noteOn,
            noteOff,
            allNotesOff,
            pitchBend
        } kind;
        // The value of frames when the call arrived, i.e. how many frames had been processed since
        // the last prepare.
        long frame;
        int note;
        float value;
    };

    Output output = Output::input;
    float constantValue = 1.0f;
    std::int32_t latency = 0;
    long frames = 0;
    std::vector<Event> events;
    std::vector<float> rightInputs;
    // Filled by copying exactly 32 floats from the values pointer, whatever the block length, so
    // callers must pass at least that many.
    std::array<float, 32> lastValues {};
    // The frame count of every processBlock call.
    std::vector<std::int32_t> blockSizes;

    // Only the frame counter restarts; events, rightInputs and blockSizes keep accumulating across
    // prepares.
    void prepare(double, std::int32_t) override { frames = 0; }

    void processBlock(float* left, float* right, std::int32_t count, const float* values) override
    {
        std::copy(values, values + lastValues.size(), lastValues.begin());
        for (std::int32_t i = 0; i < count; ++i)
        {
            // Recorded before the switch can overwrite right[i], so it is the true input.
            rightInputs.push_back(right[i]);
            switch (output)
            {
                case Output::input: break;
                case Output::constant: left[i] = right[i] = constantValue; break;
                // Both sides get the same mixed sample, e.g. left 0.2 and right 0.3 become 0.5 and
                // 0.5.
                case Output::sum: left[i] = right[i] = left[i] + right[i]; break;
            }
            ++frames;
        }
        // Logged even when count is 0, so empty blocks show up as entries of 0.
        blockSizes.push_back(count);
    }

    float bandReduction(std::int32_t) override { return 0.0f; }
    std::int32_t latencySamples() override { return latency; }
    float gainReduction() override { return 0.0f; }
    void noteOn(std::int32_t note, float velocity) override
    {
        events.push_back({ Event::noteOn, frames, note, velocity });
    }
    void noteOff(std::int32_t note) override { events.push_back({ Event::noteOff, frames, note, 0.0f }); }
    void allNotesOff() override { events.push_back({ Event::allNotesOff, frames, -1, 0.0f }); }
    void setPitchBend(float semitones) override { events.push_back({ Event::pitchBend, frames, -1, semitones }); }
    void setImpulseResponse(const std::vector<float>& samples) override
    {
        impulseResponse = samples;
        ++impulseResponseCalls;
    }
    double tailSeconds(const float*) const override { return 0.0; }

    std::vector<float> impulseResponse;
    int impulseResponseCalls = 0;
};
} // namespace halvo::testing
