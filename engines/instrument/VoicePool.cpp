#include "VoicePool.h"

namespace duzazederu::instrument
{
std::size_t VoicePool::choose(std::int32_t note) const noexcept
{
    for (std::size_t i = 0; i < voiceCount; ++i)
        if (voices[i].note == note)
            return i;
    for (std::size_t i = 0; i < voiceCount; ++i)
        if (!voices[i].sounding())
            return i;

    // Steal: the oldest released voice, or the oldest held one when every key is down.
    const std::size_t released = oldest(false);
    return released != voiceCount ? released : oldest(true);
}

std::size_t VoicePool::oldest(bool gate) const noexcept
{
    // Strict comparison keeps the lower index on equal stamps.
    std::size_t found = voiceCount;
    for (std::size_t i = 0; i < voiceCount; ++i)
        if (voices[i].gate == gate && (found == voiceCount || voices[i].stamp < voices[found].stamp))
            found = i;
    return found;
}

Voice& VoicePool::take(std::size_t index) noexcept
{
    Voice& voice = voices[index];
    if (!voice.sounding())
        ++sounding;
    else
        restarted |= std::uint32_t { 1 } << index;
    clearVoice(voice);
    return voice;
}

std::size_t VoicePool::start(std::int32_t note, float velocity, std::int32_t drumKind) noexcept
{
    const std::size_t index = choose(note);
    Voice& voice = take(index);
    voice.note = note;
    voice.gate = true;
    voice.stage = attack;
    voice.velocity = velocity;
    voice.pitch = note;
    voice.stamp = ++noteClock;
    voice.drumKind = drumKind;
    return index;
}

void VoicePool::release(std::int32_t note) noexcept
{
    for (Voice& voice : voices)
    {
        if (voice.note == note)
        {
            voice.gate = false;
            voice.stage = EnvelopeStage::release;
        }
    }
}

void VoicePool::startMono(std::int32_t note, float velocity) noexcept
{
    const auto key = static_cast<std::size_t>(note);
    heldStamps[key] = ++noteClock;
    heldVelocities[key] = velocity;

    if (voices[0].sounding() && voices[0].gate)
    {
        voices[0].note = note;
        voices[0].stamp = noteClock;
        voices[0].velocity = velocity;
        return;
    }
    Voice& voice = take(0);
    voice.note = note;
    voice.gate = true;
    voice.stage = attack;
    voice.stamp = ++noteClock;
    voice.pitch = note;
    voice.velocity = velocity;
}

void VoicePool::releaseMono(std::int32_t note) noexcept
{
    heldStamps[static_cast<std::size_t>(note)] = 0;
    Voice& voice = voices[0];
    if (voice.note != note)
        return;

    std::int32_t newest = -1;
    std::uint64_t newestStamp = 0;
    for (std::int32_t key = 0; key < midiNoteCount; ++key)
    {
        const std::uint64_t stamp = heldStamps[static_cast<std::size_t>(key)];
        if (stamp > newestStamp)
        {
            newestStamp = stamp;
            newest = key;
        }
    }
    if (newest >= 0)
    {
        voice.note = newest;
        voice.velocity = heldVelocities[static_cast<std::size_t>(newest)];
        return;
    }
    release(note);
}

void VoicePool::silence(std::size_t index) noexcept
{
    if (voices[index].sounding())
        --sounding;
    clearVoice(voices[index]);
}

void VoicePool::clear() noexcept
{
    for (Voice& voice : voices)
        clearVoice(voice);
    sounding = 0;
    restarted = 0;
    heldStamps.fill(0);
    heldVelocities.fill(0.0f);
    noteClock = 0;
}
} // namespace duzazederu::instrument
