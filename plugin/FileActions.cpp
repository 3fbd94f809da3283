#include "FileActions.h"

#include "ImpulseResponse.h"
#include "Processor.h"
#include "StateXml.h"

namespace halvo
{
juce::String outcomeTitle(FileOutcome outcome)
{
    switch (outcome)
    {
        case FileOutcome::saveFailed: return "Save failed";
        case FileOutcome::wrongPreset: return "Wrong preset";
        case FileOutcome::impulseResponseFailed: return "IR load failed";
        case FileOutcome::done:
        case FileOutcome::nothing: break;
    }
    return {};
}

juce::String outcomeMessage(FileOutcome outcome)
{
    switch (outcome)
    {
        case FileOutcome::saveFailed: return "Cannot write this preset.";
        case FileOutcome::wrongPreset: return "Choose a preset for this Halvo product.";
        case FileOutcome::impulseResponseFailed: return "Choose a valid WAV, AIFF or FLAC impulse response.";
        case FileOutcome::done:
        case FileOutcome::nothing: break;
    }
    return {};
}

FileOutcome savePreset(Processor& processor, const juce::File& chosen)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);

    const auto target = chosen.withFileExtension(presetExtension);
    if (target.isDirectory())
        return FileOutcome::saveFailed;
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    const bool written = temporary.getFile().replaceWithData(state.getData(), state.getSize())
                         && temporary.getFile().getSize() == static_cast<juce::int64>(state.getSize())
                         && temporary.overwriteTargetFileWithTemporary();
    return written ? FileOutcome::done : FileOutcome::saveFailed;
}

FileOutcome loadPreset(Processor& processor, const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
        return FileOutcome::nothing;

    const auto xml = readStateXml(bytes.getData(), static_cast<int>(bytes.getSize()));
    // Unlike a host's saved state, a preset must name its product.
    if (xml == nullptr || !xml->hasTagName("HalvoState") || xml->getIntAttribute("product", 0) != processor.catalogId)
        return FileOutcome::wrongPreset;

    processor.setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
    return FileOutcome::done;
}

FileOutcome loadImpulseResponse(Processor& processor, const juce::File& file)
{
    auto samples = readImpulseResponseFile(file, processor.getCurrentSampleRate());
    if (!samples)
        return FileOutcome::impulseResponseFailed;
    processor.replaceImpulseResponse(std::move(*samples), processor.getCurrentSampleRate(), file.getFileName());
    return FileOutcome::done;
}
} // namespace halvo
