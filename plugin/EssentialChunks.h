#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace halvo
{
// WAV and AIFF files are chains of chunks. JUCE's readers follow those chains trusting every length, and
// parse the metadata chunks (lists, markers, comments, XML) with code that was never meant for hostile
// input. A response needs only the sound, so a chunked file is rebuilt in memory from its format chunk
// and at most maxFrames frames of its sample chunk, and the readers only ever see that copy.
//
// Returns the stream to hand to JUCE's readers: the rebuilt copy for WAV and AIFF, the stream itself for
// any other format, and nothing for a chunked file that is damaged: a chunk that runs past the end of the
// file, more than 4096 chunks, a missing or short format or sample chunk, frames of no bytes or of more
// than 4096 bytes, or (AIFF) fewer sample bytes than the frame count claims.
std::unique_ptr<juce::InputStream> keepEssentialChunks(std::unique_ptr<juce::InputStream> stream, int maxFrames);
} // namespace halvo
