#pragma once

#include "plugin/Processor.h"

#include <juce_graphics/juce_graphics.h>

#include <ostream>

namespace halvo::snapshot
{
// What the meters show in a snapshot: levels in dBFS, the reduction in dB.
struct Meters
{
    float inputDb = -90.0f;
    float outputDb = -90.0f;
    float reductionDb = 0.0f;
};

// Publishes the meter levels on the processor as its audio thread would, with a few cycles of a sine
// at the output level in the waveform display.
void publishMeters(Processor& processor, const Meters& meters);

// A steady sine of frequency Hz at levelDb dBFS in both channels through the prepared processor, long enough
// for its filters to settle; the analyser ring then holds only the settled output, a full ring of it, which the
// equalisers' spectrum view analyses when it opens.
void playTone(Processor& processor, double frequency, float levelDb);

// The product's editor drawn offscreen, width pixels wide, its height in the editor's own proportions.
// Needs JUCE's message manager on the calling thread.
juce::Image renderEditor(Processor& processor, int width);

// The halvo-snapshot command line. Returns 0 when the PNG was written, 1 for bad input, 2 for bad usage;
// errors are one line on err.
int runCommand(const juce::StringArray& arguments, std::ostream& out, std::ostream& err);
} // namespace halvo::snapshot
