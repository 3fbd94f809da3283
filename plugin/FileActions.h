#pragma once

#include <juce_core/juce_core.h>

namespace halvo
{
class Processor;

// What a preset or impulse-response file action came to; the editor shows the failures.
enum class FileOutcome
{
    done,
    nothing,              // unreadable preset file: quietly ignored
    saveFailed,           // "Save failed" / "Cannot write this preset."
    wrongPreset,          // "Wrong preset" / "Choose a preset for this Halvo product."
    impulseResponseFailed // "IR load failed" / "Choose a valid WAV, AIFF or FLAC impulse response."
};

// Title and sentence of the warning a failed action shows; empty for done and nothing.
juce::String outcomeTitle(FileOutcome outcome);
juce::String outcomeMessage(FileOutcome outcome);

// The title and file patterns of the chooser that leads to each action.
struct FileChooserPrompt
{
    const char* title;
    const char* patterns;
};
inline constexpr FileChooserPrompt savePresetChooser { "Save Halvo preset", "*.halvopreset" };
inline constexpr FileChooserPrompt loadPresetChooser { "Load Halvo preset", "*.halvopreset" };
inline constexpr FileChooserPrompt loadImpulseResponseChooser { "Load cabinet impulse response",
                                                                "*.wav;*.aiff;*.flac" };
inline constexpr const char* presetExtension = ".halvopreset";

// Writes the processor's state to the chosen file with its extension replaced by ".halvopreset".
// The bytes go to a temporary file beside it that is then moved over the target, so a failed save
// never leaves a half-written or empty file in place of a good preset.
FileOutcome savePreset(Processor& processor, const juce::File& chosen);

// Restores a preset written for this product.
FileOutcome loadPreset(Processor& processor, const juce::File& file);

// Loads an audio file as the cabinet impulse response.
FileOutcome loadImpulseResponse(Processor& processor, const juce::File& file);
} // namespace halvo
