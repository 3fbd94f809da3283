#include "tools/snapshot/Snapshot.h"
#include "plugin/ProcessorFactory.h"
#include "tests/ui/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace halvo::snapshot
{
namespace
{
// Pixels in an area brighter than the dark-blue Veskaro plate can be anywhere: its ivory title ink.
int brightPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getPerceivedBrightness() > 0.85f ? 1 : 0;
    return count;
}

TEST(Snapshot, VeskaroShowsItsTitleKnobsAndMeters)
{
    auto processor = makeProcessor(38);
    publishMeters(*processor, { -6.0f, -12.0f, 0.0f });
    const auto image = renderEditor(*processor, 1100);
    ASSERT_EQ(image.getWidth(), 1100);
    ASSERT_EQ(image.getHeight(), 797);

    EXPECT_GT(brightPixels(image, { 55, 30, 400, 48 }), 200); // "Halvo / VESKARO"
    EXPECT_EQ(brightPixels(image, { 400, 160, 100, 40 }), 0); // beside the illustration: the dark strip
    // The first knob's cap is a light grey disc where the plate is blue.
    const auto cap = image.getPixelAt(160, 379);
    EXPECT_LT(cap.getSaturation(), 0.15f);
    EXPECT_GT(cap.getPerceivedBrightness(), 0.4f);
    // Input at -6 dB fills 189 of the meter's 210 units, output at -12 dB 168.
    EXPECT_EQ(image.getPixelAt(820 + 180, 167), juce::Colour(0xff9bcdb0));
    EXPECT_EQ(image.getPixelAt(820 + 195, 167), juce::Colour(0xff35433e));
    EXPECT_EQ(image.getPixelAt(820 + 160, 220), juce::Colour(0xff9bcdb0));
    EXPECT_EQ(image.getPixelAt(820 + 175, 220), juce::Colour(0xff35433e));
}

TEST(Snapshot, WidthScalesTheWholeWindow)
{
    auto processor = makeProcessor(60);
    const auto image = renderEditor(*processor, 1320);
    EXPECT_EQ(image.getWidth(), 1320);
    EXPECT_EQ(image.getHeight(), 1177); // 981 units high, times 1.2
}

struct CommandRun
{
    explicit CommandRun(juce::StringArray arguments) { code = runCommand(arguments, out, err); }
    int code = -1;
    std::ostringstream out, err;
};

// Pixels of the spectrum view's plot just above 20 dB below its top, beside a frequency, that the spectrum's fill has
// lifted off the view's background (the grid lines and the flat curve lie elsewhere).
int filledPixels(const juce::Image& image, double frequency)
{
    // The view at (55, 120, 990, 240): plot from x 97 over 906 units, 20 Hz to 20 kHz, -12 dB line at y 283,
    // floor at y 328.
    const int x = 97 + static_cast<int>(906.0 * std::log(frequency / 20.0) / std::log(1000.0));
    int count = 0;
    for (int y = 290; y < 325; ++y)
        for (int dx = 1; dx <= 3; ++dx)
            count += pixelprobe::colourDistance(image.getPixelAt(x + dx, y), juce::Colour(0xff0d151b)) > 90 ? 1 : 0;
    return count;
}

TEST(Snapshot, AToneShowsInTheEqualisersSpectrumAtItsFrequency)
{
    auto quiet = makeProcessor(12);
    const auto without = renderEditor(*quiet, 1100);
    auto played = makeProcessor(12);
    playTone(*played, 1000.0, -12.0f);
    const auto with = renderEditor(*played, 1100);

    EXPECT_EQ(filledPixels(without, 1000.0), 0);
    EXPECT_EQ(filledPixels(with, 1000.0), 3 * 35); // -12 dBFS fills 84 % of the plot's height there
    EXPECT_EQ(filledPixels(with, 300.0), 0);
    EXPECT_EQ(filledPixels(with, 3000.0), 0);
}

TEST(SnapshotCommand, WritesThePngItWasAskedFor)
{
    const auto folder = juce::File::createTempFile("snapshots");
    folder.createDirectory();
    const auto png = folder.getChildFile("38-veskaro.png");
    const CommandRun run(
        { "--product", "Veskaro", "--width", "880", "--set", "timeL=640", "--input-db", "-6", png.getFullPathName() });
    EXPECT_EQ(run.code, 0) << run.err.str();
    const auto image = juce::ImageFileFormat::loadFrom(png);
    EXPECT_EQ(image.getWidth(), 880);
    EXPECT_EQ(image.getHeight(), 638);
    folder.deleteRecursively();
}

TEST(SnapshotCommand, RefusesWhatItCannotDraw)
{
    struct Case
    {
        juce::StringArray arguments;
        int code;
        const char* message;
    };
    const Case cases[] = {
        { { "--product", "99", "out.png" }, 1, "no product has catalog id 99" },
        { { "--product", "Nobody", "out.png" }, 1, "no product is called 'Nobody'" },
        { { "--product", "38", "--width", "wide", "out.png" }, 1, "width 'wide'" },
        { { "--product", "38", "--width", "5000", "out.png" }, 1, "width '5000'" },
        { { "--product", "38", "--set", "timeL=9000", "out.png" }, 1, "outside its range" },
        { { "--product", "38", "--set", "colour=1", "out.png" }, 1, "has no parameter 'colour'" },
        { { "--product", "38", "--input-db", "loud", "out.png" }, 1, "--input-db 'loud'" },
        { { "--product", "38" }, 2, "say where the PNG goes" },
        { { "out.png" }, 2, "say which product" },
        { { "--product", "38", "--frame", "out.png" }, 2, "unknown option --frame" },
        { { "--product", "38", "--set" }, 2, "--set needs a value" },
        { { "--product", "12", "--analyser-tone", "loud", "out.png" }, 1, "--analyser-tone 'loud' is not a frequency" },
        { { "--product", "12", "--analyser-tone", "10", "out.png" }, 1, "from 20 to 20000 Hz" },
        { { "--product", "12", "--analyser-tone", "1000", "--analyser-db", "3", "out.png" }, 1, "above 0 dBFS" },
        { { "--product", "12", "--analyser-db", "-6", "out.png" }, 2, "--analyser-tone, which is missing" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        const CommandRun run(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.str().find(c.message), std::string::npos) << run.err.str();
    }
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("out.png").exists());
}
} // namespace
} // namespace halvo::snapshot
