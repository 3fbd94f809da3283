#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace halvo::render
{
// The halvo-render command line: lists the catalog, or renders an audio file through an effect or a
// MIDI file through an instrument. Returns the exit code: 0 done, 1 bad input, 2 bad usage. Errors are
// one line on err; the output file appears only when the whole render was written.
int runCommand(const juce::StringArray& arguments, std::ostream& out, std::ostream& err);
} // namespace halvo::render
