#pragma once

#include "PitchDetector.h"
#include "StereoTape.h"
#include "catalog/Catalog.h"
#include "engines/common/StereoPair.h"

#include <cmath>
#include <cstdint>

namespace duzazederu
{
// What both pitch products share before they shift: the input's 120 ms (plus 4 samples) history, the dry
// frame read from it exactly at the latency of the product's row, and the detected pitch of the mono sum
// (left + right) / 2 as a note number nu = 69 + 12 log2(f / 440), 60 without a detection.
class PitchAnalysis
{
public:
    // Erases the history and the detection, sized for the rate; the latency is the product row's.
    void prepare(double sampleRate, std::int32_t catalogId)
    {
        latency = duzazederu::latencySamples(traitsOf(catalogId).latency, sampleRate);
        history.resize(static_cast<std::int32_t>(0.12 * sampleRate) + 4);
        detector.prepare(sampleRate);
        note = undetectedNote;
    }

    std::int32_t latencySamples() const noexcept { return latency; }

    // Feeds the detector, records the frame and replaces dry with the frame recorded the latency before.
    // Returns true when the detector ran on this frame, so the note may have changed.
    bool take(StereoPair& dry) noexcept
    {
        const bool detectorRan = detector.take((dry.left + dry.right) * 0.5f);
        if (detectorRan)
        {
            const float frequency = detector.frequency();
            note = frequency > 0.0f ? 69.0f + 12.0f * std::log2(frequency / 440.0f) : undetectedNote;
        }
        history.record(dry);
        dry = history.recordedBefore(latency);
        return detectorRan;
    }

    bool hasPitch() const noexcept { return detector.frequency() > 0.0f; }
    float noteNumber() const noexcept { return note; }
    const StereoTape& recorded() const noexcept { return history; }

private:
    static constexpr float undetectedNote = 60.0f;

    PitchDetector detector;
    StereoTape history;
    std::int32_t latency = 0;
    float note = undetectedNote;
};
} // namespace duzazederu
