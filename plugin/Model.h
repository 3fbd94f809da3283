#pragma once

#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace halvo
{
namespace detail
{
template <typename T, typename = void> struct HasBlock : std::false_type {};
template <typename T>
struct HasBlock<T, std::void_t<decltype(std::declval<T&>().processBlock(static_cast<float*>(nullptr),
                                                                          static_cast<float*>(nullptr), 1,
                                                                          static_cast<const float*>(nullptr)))>>
    : std::true_type {};

template <typename T, typename = void> struct HasBandReduction : std::false_type {};
template <typename T>
struct HasBandReduction<T, std::void_t<decltype(std::declval<const T&>().bandReduction(0))>> : std::true_type {};

template <typename T, typename = void> struct HasGainReduction : std::false_type {};
template <typename T>
struct HasGainReduction<T, std::void_t<decltype(std::declval<const T&>().gainReduction())>> : std::true_type {};

template <typename T, typename = void> struct HasLatency : std::false_type {};
template <typename T>
struct HasLatency<T, std::void_t<decltype(std::declval<const T&>().latencySamples())>> : std::true_type {};

template <typename T, typename = void> struct HasNotes : std::false_type {};
template <typename T>
struct HasNotes<T, std::void_t<decltype(std::declval<T&>().noteOn(0, 0.0f)), decltype(std::declval<T&>().noteOff(0)),
                               decltype(std::declval<T&>().allNotesOff()),
                               decltype(std::declval<T&>().setPitchBend(0.0))>> : std::true_type {};

template <typename T, typename = void> struct HasImpulseResponse : std::false_type {};
template <typename T>
struct HasImpulseResponse<T, std::void_t<decltype(std::declval<T&>().setImpulseResponse(
                                 static_cast<const float*>(nullptr), std::size_t {}))>> : std::true_type {};
} // namespace detail

// Adapts one engine family to Engine: forwards what the family has and answers neutrally for the rest.
// The interface contracts live here so that every family keeps them: band index clamped to 0..3,
// pitch bend finite and within +-48 semitones, notes 0..127 with finite velocity, responses capped.
template <typename T>
class Model final : public Engine
{
public:
    explicit Model(std::int32_t catalogId) : engine(catalogId) {}

    T& wrapped() noexcept { return engine; }

    void prepare(double sampleRate, std::int32_t maximumBlockSize) override { engine.prepare(sampleRate, maximumBlockSize); }

    void processBlock(float* left, float* right, std::int32_t frames, const float* values) override
    {
        if constexpr (detail::HasBlock<T>::value)
            engine.processBlock(left, right, frames, values);
        else
            for (std::int32_t i = 0; i < frames; ++i)
                engine.process(left + i, right + i, values);
    }

    float bandReduction(std::int32_t band) override
    {
        if constexpr (detail::HasBandReduction<T>::value)
            return engine.bandReduction(std::clamp<std::int32_t>(band, 0, 3));
        else
            return 0.0f;
    }

    std::int32_t latencySamples() override
    {
        if constexpr (detail::HasLatency<T>::value && !detail::HasNotes<T>::value)
            return engine.latencySamples();
        else
            return 0;
    }

    float gainReduction() override
    {
        if constexpr (detail::HasGainReduction<T>::value)
            return engine.gainReduction();
        else
            return 0.0f;
    }

    void noteOn(std::int32_t note, float velocity) override
    {
        if constexpr (detail::HasNotes<T>::value)
        {
            if (note < 0 || note > 127 || !std::isfinite(velocity))
                return;
            if (velocity <= 0.0f)
                engine.noteOff(note);
            else
                engine.noteOn(note, velocity);
        }
    }

    void noteOff(std::int32_t note) override
    {
        if constexpr (detail::HasNotes<T>::value)
            if (note >= 0 && note <= 127)
                engine.noteOff(note);
    }

    void allNotesOff() override
    {
        if constexpr (detail::HasNotes<T>::value)
            engine.allNotesOff();
    }

    void setPitchBend(float semitones) override
    {
        if constexpr (detail::HasNotes<T>::value)
            engine.setPitchBend(std::isfinite(semitones) ? std::clamp(static_cast<double>(semitones), -48.0, 48.0) : 0.0);
    }

    void setImpulseResponse(const std::vector<float>& samples) override
    {
        if constexpr (detail::HasImpulseResponse<T>::value)
            engine.setImpulseResponse(samples.data(), std::min(samples.size(), maxImpulseResponseSamples));
    }

private:
    T engine;
};
} // namespace halvo
