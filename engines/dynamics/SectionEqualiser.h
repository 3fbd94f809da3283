#pragma once

#include "ChainResponse.h"
#include "Chunks.h"
#include "ControlCaches.h"
#include "Decibels.h"
#include "ProductFrame.h"
#include "SectionChain.h"
#include "engines/common/HeldControls.h"
#include "engines/common/InputGuard.h"

#include <array>
#include <cstddef>
#include <iterator>

// The frame of an equaliser that is a chain of stereo sections, an output gain and a mix:
// wet = g(output dB) chain(dry), out = dry + (wet - dry) mix. The product names its chain and levels:
//   static std::array<BiquadRequest, sectionCount> sections(const float* p, double sampleRate) noexcept;
//   static ChainLevels levels(const float* p) noexcept;
// The engine and the spectrum view's response both design from them, the engine only when a control moves.
namespace duzazederu::dynamics
{
struct ChainLevels
{
    float outputDb;
    float mix;
};

template <typename Product, std::size_t sectionCount>
class SectionEqualiser
{
public:
    void prepare(double sampleRate) noexcept
    {
        rate = sampleRate;
        chain = {};
        controls.forget();
    }

    void process(const float* p, Span span) noexcept
    {
        if (!controls.holdStill(p, std::size(Product::parameterIds), rate))
        {
            chain.design(Product::sections(p, rate));
            levels = Product::levels(p);
            gain = outputGains.at(levels.outputDb);
        }
        for (const Span chunk : chunksOf(span))
        {
            const auto n = static_cast<std::size_t>(chunk.frames);
            // A chain that passes its input through leaves the guarded input as the wet signal.
            if (chain.passesThrough())
            {
                for (std::size_t i = 0; i < n; ++i)
                {
                    const float l = guardInput(chunk.left[i]);
                    const float r = guardInput(chunk.right[i]);
                    chunk.left[i] = mixed(l, l * gain, levels.mix);
                    chunk.right[i] = mixed(r, r * gain, levels.mix);
                }
                continue;
            }
            const DryChunk dry(chunk);
            Chunk wetL;
            Chunk wetR;
            chain.process(dry.left, dry.right, wetL, wetR, n);
            for (std::size_t i = 0; i < n; ++i)
            {
                chunk.left[i] = mixed(dry.left[i], wetL[i] * gain, levels.mix);
                chunk.right[i] = mixed(dry.right[i], wetR[i] * gain, levels.mix);
            }
        }
    }

    static ResponseCurves response(const float* p, double sampleRate, const BandGains&) noexcept
    {
        const ChainLevels levels = Product::levels(p);
        return { { chainResponse(Product::sections(p, sampleRate), sampleRate, decibelsToGain(levels.outputDb),
                                 levels.mix) },
                 1 };
    }

    const Meters& meters() const noexcept { return silent; }

private:
    double rate = fallbackRate;
    SectionChain<sectionCount> chain;
    HeldControls controls;
    ChainLevels levels {};
    float gain = 1.0f;
    DecibelGainCache outputGains;
    Meters silent;
};
} // namespace duzazederu::dynamics
