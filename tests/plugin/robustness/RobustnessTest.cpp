// Every product of the catalog under a hostile host: random automation and bypass, broken input,
// odd block sizes, mono and stereo buffers, repeated preparation at three rates and, for the
// instruments, a stream of notes, pitch-wheel moves and sustain-pedal changes. The output must stay
// finite and normal, and the audio callback must never touch the heap.
#include "AllocationCounter.h"

#include "catalog/Catalog.h"
#include "plugin/ProcessorFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using halvo::Processor;
using halvo::testing::AllocationTally;
using halvo::testing::countAllocations;

constexpr std::int32_t firstCatalogId = -1;
constexpr std::int32_t lastCatalogId = 63;
constexpr std::uint32_t seed = 0x5eed38u;

constexpr int preparedBlockSize = 512;
constexpr std::array<int, 5> blockSizes { 0, 1, 7, 512, 4096 };
constexpr std::array<double, 3> sampleRates { 44100.0, 48000.0, 96000.0 };
constexpr std::array<int, 2> channelCounts { 2, 1 };
// Each block size this many times per rate and channel count: about 1.7 s of audio per product.
constexpr int roundsPerLayout = 3;

// What a faulty upstream plug-in or a host bug can put into the input buffer.
const std::array<float, 7> hostileValues {
    std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    1.0e30f,
    -1.0e30f,
    std::numeric_limits<float>::denorm_min(),
    -1.0e-39f,
};

// Input levels from silence (so tails decay towards the subnormal range) to 12 dB over full scale.
constexpr std::array<float, 5> noiseLevels { 0.0f, 1.0e-4f, 0.25f, 1.0f, 4.0f };

int uniformInt(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool chance(std::mt19937& random, double probability)
{
    return std::bernoulli_distribution(probability)(random);
}

// Half of the moves land on the ends of the range, where unstable settings hide.
float normalisedValue(std::mt19937& random)
{
    switch (uniformInt(random, 0, 3))
    {
        case 0: return 0.0f;
        case 1: return 1.0f;
        default: return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    }
}

void moveParameter(Processor& processor, const char* id, float value)
{
    processor.parameters.getParameter(id)->setValueNotifyingHost(value);
}

// The host recalls a random setting of every parameter.
void randomiseAllParameters(Processor& processor, std::mt19937& random)
{
    for (int i = 0; i < processor.descriptor.parameterCount; ++i)
        moveParameter(processor, processor.descriptor.parameters[i].id, normalisedValue(random));
}

// Automation between blocks: a few parameters move, and bypass flips now and then.
void automate(Processor& processor, std::mt19937& random)
{
    const int count = processor.descriptor.parameterCount;
    if (count > 0)
        for (int moves = uniformInt(random, 0, 3); moves > 0; --moves)
            moveParameter(processor, processor.descriptor.parameters[uniformInt(random, 0, count - 1)].id,
                          normalisedValue(random));

    if (chance(random, 0.08))
    {
        const bool bypassed = processor.parameters.getParameter("bypass")->getValue() > 0.5f;
        moveParameter(processor, "bypass", bypassed ? 0.0f : 1.0f);
    }
}

// Noise at a random level, sometimes with a run of hostile values on one channel or on all of them.
void fillInput(juce::AudioBuffer<float>& buffer, std::mt19937& random)
{
    const int n = buffer.getNumSamples();
    const float level =
        noiseLevels[static_cast<std::size_t>(uniformInt(random, 0, static_cast<int>(noiseLevels.size()) - 1))];
    std::uniform_real_distribution<float> noise(-level, level);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        float* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < n; ++i)
            samples[i] = noise(random);
    }

    if (n == 0 || !chance(random, 0.35))
        return;
    const float value =
        hostileValues[static_cast<std::size_t>(uniformInt(random, 0, static_cast<int>(hostileValues.size()) - 1))];
    const int start = uniformInt(random, 0, n - 1);
    const int length = uniformInt(random, 1, std::min(n - start, 300));
    const int onlyChannel = uniformInt(random, -1, buffer.getNumChannels() - 1);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        if (onlyChannel < 0 || onlyChannel == channel)
            std::fill_n(buffer.getWritePointer(channel) + start, length, value);
}

// Notes from a two-octave pool, so that releases often meet held keys and the voices get stolen;
// now and then an event past the end of the block, which must stay unplayed.
void writeMidi(juce::MidiBuffer& midi, int blockSize, std::mt19937& random)
{
    midi.clear();
    const int lastPosition = std::max(blockSize - 1, 0);
    for (int events = uniformInt(random, 0, 6); events > 0; --events)
    {
        const int position = uniformInt(random, 0, lastPosition);
        const int note = uniformInt(random, 48, 71);
        switch (uniformInt(random, 0, 7))
        {
            case 0:
            case 1:
            case 2:
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(uniformInt(random, 1, 127))),
                              position);
                break;
            case 3: midi.addEvent(juce::MidiMessage::noteOff(1, note), position); break;
            case 4: midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(0)), position); break;
            case 5: midi.addEvent(juce::MidiMessage::pitchWheel(1, uniformInt(random, 0, 16383)), position); break;
            case 6:
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, chance(random, 0.5) ? 127 : 0), position);
                break;
            default:
                if (chance(random, 0.25))
                    midi.addEvent(chance(random, 0.5) ? juce::MidiMessage::allNotesOff(1)
                                                      : juce::MidiMessage::allSoundOff(1),
                                  position);
                break;
        }
    }
    if (chance(random, 0.1))
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), blockSize + 10);
}

// Where a block went wrong, streamed only when an assertion fails.
struct BlockContext
{
    std::int32_t catalogId;
    const char* productName;
    double sampleRate;
    int channels;
    int blockSize;
    int blockIndex;
    bool bypassedCall;
};

std::ostream& operator<<(std::ostream& stream, const BlockContext& c)
{
    return stream << "catalog id " << c.catalogId << " (" << c.productName << "), " << c.sampleRate << " Hz, "
                  << c.channels << (c.channels == 1 ? " channel" : " channels") << ", block #" << c.blockIndex << " ("
                  << c.blockSize << " samples)" << (c.bypassedCall ? " through processBlockBypassed" : "");
}

// The first output sample that is NaN, infinite or subnormal, described; empty when all are sound.
std::string firstBadSample(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const float* samples = buffer.getReadPointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = samples[i];
            if (std::isfinite(x) && std::fpclassify(x) != FP_SUBNORMAL)
                continue;
            std::ostringstream description;
            description.precision(9);
            description << "output " << x << " at channel " << channel << ", sample " << i;
            return description.str();
        }
    }
    return {};
}

// Each block size roundsPerLayout times, in an order of its own for every pass.
std::vector<int> shuffledBlockSizes(std::mt19937& random)
{
    std::vector<int> order;
    for (int round = 0; round < roundsPerLayout; ++round)
        order.insert(order.end(), blockSizes.begin(), blockSizes.end());
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

class RobustnessTest : public ::testing::TestWithParam<std::int32_t>
{
};

TEST_P(RobustnessTest, OutputStaysFiniteAndNormalAndProcessingNeverAllocates)
{
    const std::int32_t catalogId = GetParam();
    const auto processor = halvo::makeProcessor(catalogId);
    const bool instrument = processor->acceptsMidi();
    std::mt19937 random(seed + static_cast<std::uint32_t>(catalogId));

    juce::AudioBuffer<float> storage(2, blockSizes.back());
    juce::MidiBuffer midi;

    for (const double sampleRate : sampleRates)
    {
        randomiseAllParameters(*processor, random);
        processor->prepareToPlay(sampleRate, preparedBlockSize);

        for (const int channels : channelCounts)
        {
            const auto order = shuffledBlockSizes(random);
            for (std::size_t index = 0; index < order.size(); ++index)
            {
                const int blockSize = order[index];
                // A view on the host's storage, as hosts hand blocks over: building it takes no memory.
                juce::AudioBuffer<float> block(storage.getArrayOfWritePointers(), channels, blockSize);
                fillInput(block, random);
                if (instrument)
                    writeMidi(midi, blockSize, random);
                automate(*processor, random);
                const bool bypassedCall = chance(random, 0.1);

                const AllocationTally tally = countAllocations([&] {
                    if (bypassedCall)
                        processor->processBlockBypassed(block, midi);
                    else
                        processor->processBlock(block, midi);
                });

                const BlockContext where { catalogId, processor->descriptor.name, sampleRate,  channels,
                                           blockSize, static_cast<int>(index),    bypassedCall };
                ASSERT_EQ(tally.allocations, 0) << "heap allocations in " << where;
                ASSERT_EQ(tally.releases, 0) << "heap releases in " << where;
                const std::string badSample = firstBadSample(block);
                ASSERT_TRUE(badSample.empty()) << badSample << " in " << where;
            }
        }
    }
}

// One test per product, named like "Id38_Veskaro"; ids below zero read "IdMinus1".
std::string productTestName(const ::testing::TestParamInfo<std::int32_t>& info)
{
    std::string name = info.param < 0 ? "IdMinus" + std::to_string(-info.param) : "Id" + std::to_string(info.param);
    name += '_';
    for (const char c : std::string(duzazederu::buildProductDescriptor(info.param).name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Catalog, RobustnessTest, ::testing::Range(firstCatalogId, lastCatalogId + 1), productTestName);

// Guards the robustness test against passing because the counter was never linked in.
TEST(AllocationCounterTest, SeesOperatorNewAndTheMallocFamily)
{
    static void* volatile sink = nullptr;
    const AllocationTally tally = countAllocations([] {
        sink = new int(1);
        delete static_cast<int*>(sink);
        sink = std::malloc(16);
        std::free(sink);
        sink = std::realloc(nullptr, 64);
        std::free(sink);
    });
    EXPECT_EQ(tally.allocations, 3);
    EXPECT_EQ(tally.releases, 3);
}

// The parameter tree runs a timer; give it the message manager a host would have.
class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
    return RUN_ALL_TESTS();
}
