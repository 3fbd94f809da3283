// Sections in series, both channels side by side and every section in one step: each sample must come out
// exactly as from one BiquadSlot per channel and section, run section after section on the float output of
// the one before. Includes sections at 0 dB (left out of the step while they rest) and gains that return to
// 0 dB while a section still rings, which must ring out as before.
#include "engines/dynamics/SectionChain.h"
#include "engines/common/Biquad.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <random>

namespace
{
using duzazederu::BiquadKind;
using duzazederu::BiquadRequest;
using duzazederu::BiquadSlot;
using duzazederu::dynamics::Chunk;
using duzazederu::dynamics::chunkFrames;
using duzazederu::dynamics::SectionChain;

constexpr double rate = 48000.0;
constexpr std::size_t sectionCount = 3;
using Requests = std::array<BiquadRequest, sectionCount>;

Requests requestsWithGains(double low, double middle, double high)
{
    return { { { BiquadKind::lowShelf, 120.0, 0.7, low, rate },
               { BiquadKind::peaking, 1800.0, 2.0, middle, rate },
               { BiquadKind::highShelf, 9000.0, 0.6, high, rate } } };
}

TEST(SectionChain, EverySampleEqualsTheSectionsRunOneAfterTheOther)
{
    // Each row holds for 120 chunks: at rest at 0 dB, boosted, one section back at 0 dB while ringing,
    // all back at 0 dB, cut, and a high-pass that never rests.
    const std::array<Requests, 6> rows { requestsWithGains(0.0, 0.0, 0.0),
                                         requestsWithGains(9.0, -6.0, 12.0),
                                         requestsWithGains(9.0, 0.0, 12.0),
                                         requestsWithGains(0.0, 0.0, 0.0),
                                         requestsWithGains(-18.0, 18.0, -3.0),
                                         { { { BiquadKind::highPass, 40.0, 0.7, 0.0, rate },
                                             { BiquadKind::peaking, 500.0, 0.4, 0.0, rate },
                                             { BiquadKind::lowPass, 12000.0, 0.9, 0.0, rate } } } };
    SectionChain<sectionCount> chain;
    std::array<std::array<BiquadSlot, 2>, sectionCount> reference {};
    std::mt19937 random(15);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::size_t frame = 0;
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int chunk = 0; chunk < 120; ++chunk)
        {
            chain.design(rows[row]);
            for (std::size_t k = 0; k < sectionCount; ++k)
                for (BiquadSlot& slot : reference[k])
                {
                    const BiquadRequest& r = rows[row][k];
                    slot.design(r.kind, r.frequency, r.q, r.gainDb, r.sampleRate);
                }
            // Loud noise across each change of row, so that sections are ringing when their gains move, and
            // silence in between long enough for every section to ring out to rest.
            Chunk left {}, right {};
            const bool sounding = chunk < 3 || chunk >= 117;
            for (std::size_t i = 0; i < left.size(); ++i)
            {
                left[i] = sounding ? noise(random) : 0.0f;
                right[i] = sounding ? 0.5f * noise(random) : 0.0f;
            }
            Chunk expectedLeft = left, expectedRight = right;
            for (std::size_t i = 0; i < left.size(); ++i)
                for (std::size_t k = 0; k < sectionCount; ++k)
                {
                    expectedLeft[i] = reference[k][0].process(expectedLeft[i]);
                    expectedRight[i] = reference[k][1].process(expectedRight[i]);
                }
            Chunk outLeft {}, outRight {};
            chain.process(left, right, outLeft, outRight, chunkFrames);
            for (std::size_t i = 0; i < left.size(); ++i, ++frame)
            {
                ASSERT_EQ(outLeft[i], expectedLeft[i]) << "row " << row << ", frame " << frame;
                ASSERT_EQ(outRight[i], expectedRight[i]) << "row " << row << ", frame " << frame;
            }
        }
}
} // namespace
