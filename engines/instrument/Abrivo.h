#pragma once

#include "Pan.h"
#include "RenderPath.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace duzazederu::instrument
{
// Abrivo, the pitch-drop bass: one voice with last-note priority and legato glide over "glide", and a smoothed
// mix. Its voicing runs (notes, glide, envelope) while the voice itself renders silence, until its pitch-drop
// oscillator is written.
class Abrivo
{
public:
    static constexpr std::int32_t catalogId = 62;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        sustain,
        release,
        pitch,
        drop,
        dropdecay,
        glide,
        drive,
        click
    };
    static constexpr const char* parameterIds[] = { "output", "attack",    "decay", "sustain", "release", "pitch",
                                                    "drop",   "dropdecay", "glide", "drive",   "click" };
    static_assert(hasParameters(catalogId, parameterIds), "Abrivo's slots follow its catalog row");

    static constexpr bool monophonic = true;
    static constexpr bool smoothsOutput = true;
    static constexpr RenderPath renderPath = RenderPath::voiceBatch;
    static constexpr std::optional<std::size_t> lfoRateSlot = std::nullopt;
    static constexpr std::optional<std::size_t> glideSlot = glide;

    void prepare(double) noexcept {}
    void beginSpan(const float*, const double*, std::size_t) noexcept {}

    void render(VoicePool&, VoiceBatch& batch) noexcept
    {
        for (std::size_t i = 0; i < batch.count; ++i)
            batch.outputs[i].fill(0.0f);
    }

    static PanGains pan(const Voice&, std::size_t) noexcept { return centredPan; }
};
} // namespace duzazederu::instrument
