#pragma once

#include "Engine.h"
#include "engines/common/EngineContract.h"
#include "engines/common/ProductList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace halvo
{
// Adapts one engine family to Engine: forwards the operations its contract states and answers neutrally for the
// rest. A stated operation whose signature changes, or a family without a contract, fails to compile rather
// than quietly answering 0. The interface rules live here so that every family keeps them: band index clamped
// to 0..3, pitch bend finite and within +-48 semitones, notes 0..127 with finite velocity, responses capped.
template <typename T>
class Model final : public Engine
{
    static constexpr duzazederu::EngineContract contract = T::contract;

    // An operation fits its stated signature when a pointer to it converts to one with exactly that signature:
    // a member inherited from a base fits, one that lost its const or noexcept or changed a type does not.
    template <typename Expected, typename Actual>
    static constexpr bool is = std::is_convertible_v<Actual, Expected>;

    static_assert(is<void (T::*)(double, std::int32_t), decltype(&T::prepare)>,
                  "prepare(double sampleRate, std::int32_t maximumBlockSize)");
    static_assert(is<void (T::*)(float*, float*, std::int32_t, const float*) noexcept, decltype(&T::processBlock)>,
                  "processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept");

public:
    explicit Model(std::int32_t catalogId) : engine(catalogId) {}
    Model(std::int32_t catalogId, duzazederu::StandInOnly standIn) : engine(catalogId, standIn) {}

    T& wrapped() noexcept { return engine; }

    void prepare(double sampleRate, std::int32_t maximumBlockSize) override
    {
        engine.prepare(sampleRate, maximumBlockSize);
    }

    void processBlock(float* left, float* right, std::int32_t frames, const float* values) override
    {
        engine.processBlock(left, right, frames, values);
    }

    float bandReduction(std::int32_t band) override
    {
        if constexpr (contract.meters)
        {
            static_assert(is<float (T::*)(std::int32_t) const noexcept, decltype(&T::bandReduction)>,
                          "float bandReduction(std::int32_t band) const noexcept");
            return engine.bandReduction(std::clamp<std::int32_t>(band, 0, 3));
        }
        return 0.0f;
    }

    std::array<float, 4> bandReductions() override
    {
        if constexpr (contract.meters)
        {
            static_assert(is<std::array<float, 4> (T::*)() const noexcept, decltype(&T::bandReductions)>,
                          "std::array<float, 4> bandReductions() const noexcept");
            return engine.bandReductions();
        }
        return {};
    }

    std::int32_t latencySamples() override
    {
        if constexpr (contract.latency)
        {
            static_assert(is<std::int32_t (T::*)() const noexcept, decltype(&T::latencySamples)>,
                          "std::int32_t latencySamples() const noexcept");
            return engine.latencySamples();
        }
        return 0;
    }

    float gainReduction() override
    {
        if constexpr (contract.meters)
        {
            static_assert(is<float (T::*)() const noexcept, decltype(&T::gainReduction)>,
                          "float gainReduction() const noexcept");
            return engine.gainReduction();
        }
        return 0.0f;
    }

    void noteOn(std::int32_t note, float velocity) override
    {
        if constexpr (contract.notes)
        {
            static_assert(is<void (T::*)(std::int32_t, float) noexcept, decltype(&T::noteOn)>,
                          "noteOn(std::int32_t note, float velocity) noexcept");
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
        if constexpr (contract.notes)
        {
            static_assert(is<void (T::*)(std::int32_t) noexcept, decltype(&T::noteOff)>,
                          "noteOff(std::int32_t note) noexcept");
            if (note >= 0 && note <= 127)
                engine.noteOff(note);
        }
    }

    void allNotesOff() override
    {
        if constexpr (contract.notes)
        {
            static_assert(is<void (T::*)() noexcept, decltype(&T::allNotesOff)>, "allNotesOff() noexcept");
            engine.allNotesOff();
        }
    }

    void setPitchBend(float semitones) override
    {
        if constexpr (contract.notes)
        {
            static_assert(is<void (T::*)(double) noexcept, decltype(&T::setPitchBend)>,
                          "setPitchBend(double semitones) noexcept");
            engine.setPitchBend(std::isfinite(semitones) ? std::clamp(static_cast<double>(semitones), -48.0, 48.0)
                                                         : 0.0);
        }
    }

    void setImpulseResponse(const std::vector<float>& samples) override
    {
        if constexpr (contract.impulseResponse)
        {
            static_assert(is<void (T::*)(const float*, std::size_t), decltype(&T::setImpulseResponse)>,
                          "setImpulseResponse(const float* samples, std::size_t count)");
            engine.setImpulseResponse(samples.data(), std::min(samples.size(), maxImpulseResponseSamples));
        }
    }

    double tailSeconds(const float* values) const override
    {
        if constexpr (contract.tail)
        {
            static_assert(is<double (T::*)(const float*) const noexcept, decltype(&T::tailSeconds)>,
                          "double tailSeconds(const float* values) const noexcept");
            return engine.tailSeconds(values);
        }
        return 0.0;
    }

private:
    T engine;
};
} // namespace halvo
