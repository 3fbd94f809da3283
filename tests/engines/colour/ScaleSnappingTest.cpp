#include "engines/colour/ScaleSnapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
using duzazederu::Scale;
using duzazederu::snappedNote;

TEST(ScaleSnapping, SnapsToTheNearestNoteOfTheKeyAndScale)
{
    struct Case
    {
        float target;
        std::int32_t key;
        Scale scale;
        std::int32_t note;
    };
    const Case cases[] = {
        // Chromatic: the nearest semitone, halves away from zero, whatever the key.
        { 69.39f, 0, Scale::chromatic, 69 },
        { 69.5f, 5, Scale::chromatic, 70 },
        { 69.49f, 9, Scale::chromatic, 69 },
        { -0.5f, 0, Scale::chromatic, -1 },
        // C major: A sharp lies between A and B; the lower wins the tie, the nearer wins otherwise.
        { 69.39f, 0, Scale::major, 69 },
        { 70.0f, 0, Scale::major, 69 },
        { 70.5f, 0, Scale::major, 71 },
        { 73.0f, 0, Scale::major, 72 },
        { 73.2f, 0, Scale::major, 74 },
        { 64.4f, 0, Scale::major, 64 },
        // F sharp lies between F and G: the tie goes to F.
        { 65.45f, 0, Scale::major, 65 },
        { 66.0f, 0, Scale::major, 65 },
        // D major (key 2): F sharp and C sharp belong, F and C do not.
        { 65.0f, 2, Scale::major, 64 },
        { 65.6f, 2, Scale::major, 66 },
        { 72.0f, 2, Scale::major, 71 },
        // A minor (key 9) holds the white keys; C minor (key 0) has E flat, A flat and B flat.
        { 70.0f, 9, Scale::minor, 69 },
        { 64.0f, 0, Scale::minor, 63 },
        { 68.0f, 0, Scale::minor, 68 },
        { 71.0f, 0, Scale::minor, 70 },
        // Notes far below the key reduce their degree into 0 to 11.
        { 1.0f, 11, Scale::major, 1 },
        { -3.0f, 0, Scale::major, -3 },
        { -2.9f, 0, Scale::minor, -2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(snappedNote(c.target, c.key, c.scale), c.note)
            << "target " << c.target << ", key " << c.key << ", scale " << static_cast<int>(c.scale);
}

// Neighbouring notes of either scale lie at most two semitones apart, so wherever the key puts the candidate
// window, a target moves by a semitone at most.
TEST(ScaleSnapping, NeverMovesATargetMoreThanASemitone)
{
    for (const Scale scale : { Scale::major, Scale::minor })
        for (std::int32_t key = 0; key < 12; ++key)
            for (int hundredths = 2000; hundredths < 11000; hundredths += 7)
            {
                const float target = static_cast<float>(hundredths) * 0.01f;
                const std::int32_t note = snappedNote(target, key, scale);
                ASSERT_LE(std::fabs(static_cast<float>(note) - target), 1.0001f)
                    << "target " << target << ", key " << key << ", scale " << static_cast<int>(scale);
            }
}

TEST(ScaleSnapping, ReadsKeyAndScaleFromTheirControlsRounded)
{
    EXPECT_EQ(duzazederu::scaleOf(0.49f), Scale::chromatic);
    EXPECT_EQ(duzazederu::scaleOf(0.5f), Scale::major);
    EXPECT_EQ(duzazederu::scaleOf(1.49f), Scale::major);
    EXPECT_EQ(duzazederu::scaleOf(1.5f), Scale::minor);
    EXPECT_EQ(duzazederu::scaleOf(2.0f), Scale::minor);
    EXPECT_EQ(duzazederu::keyOf(8.5f), 9);
    EXPECT_EQ(duzazederu::keyOf(10.49f), 10);
}
} // namespace
