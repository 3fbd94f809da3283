// Each built bundle hosted through JUCE's VST3 format, as a DAW scans, creates, prepares and plays it:
// every product against its catalog row, and the shipped product's echo in detail.

#include "BuiltPlugins.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using halvo::test::BuiltPlugin;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct ParameterRow
{
    const char* id;
    const char* name;
    double minimum;
    double maximum;
    double defaultValue;
    double skew;
};

// The controls in the order the host lists them; times and frequencies are skewed towards their low ends.
const std::vector<ParameterRow> controls {
    { "timeL", "Time L", 1.0, 2000.0, 300.0, 0.45 },
    { "timeR", "Time R", 1.0, 2000.0, 450.0, 0.45 },
    { "feedback", "Feedback", 0.0, 0.95, 0.4, 1.0 },
    { "crossfeed", "Crossfeed", 0.0, 1.0, 0.65, 1.0 },
    { "damping", "Damping", 500.0, 18000.0, 6500.0, 0.45 },
    { "width", "Width", 0.0, 2.0, 1.0, 1.0 },
    { "mix", "Mix", 0.0, 1.0, 0.35, 1.0 },
};

const ParameterRow& controlNamed(const std::string& name)
{
    return *std::find_if(controls.begin(), controls.end(), [&](const ParameterRow& row) { return row.name == name; });
}

// A host sees every range normalised: x = ((value - minimum) / (maximum - minimum))^skew.
double normalised(const ParameterRow& row, double value)
{
    return std::pow((value - row.minimum) / (row.maximum - row.minimum), row.skew);
}

// The id a host stores automation under: the hash of the parameter's id with the sign bit cleared.
std::string hostParameterId(const char* id)
{
    return juce::String(static_cast<juce::uint32>(juce::String(id).hashCode()) & 0x7fffffffu).toStdString();
}

double displayedValue(const juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    return parameter.getText(normalisedValue, 64).getDoubleValue();
}

// A bundle scanned and instantiated as a host does, with JUCE running for the whole suite.
class HostedBundleFixture
{
protected:
    static void startJuce() { runtime = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void stopJuce() { runtime.reset(); }

    void load(const std::string& bundle)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, bundle);
        ASSERT_EQ(found.size(), 1);
        description = *found[0];

        juce::String error;
        plugin = format.createInstanceFromDescription(description, sampleRate, blockSize, error);
        ASSERT_NE(plugin, nullptr) << error;
    }

    // A fresh instance that restored the state of the one under test.
    std::unique_ptr<juce::AudioPluginInstance> restoredCopy(const juce::MemoryBlock& state)
    {
        juce::String error;
        auto fresh = format.createInstanceFromDescription(description, sampleRate, blockSize, error);
        if (fresh == nullptr)
            ADD_FAILURE() << error;
        else
            fresh->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        return fresh;
    }

    juce::AudioProcessorParameter& parameterNamed(const std::string& name) const
    {
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName(64).toStdString() == name)
                return *parameter;
        ADD_FAILURE() << "no parameter " << name;
        return *plugin->getParameters().getFirst();
    }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> runtime;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// Every product the tree built, against its catalog row.
class HostedBundle : public HostedBundleFixture, public ::testing::TestWithParam<BuiltPlugin>
{
protected:
    static void SetUpTestSuite() { startJuce(); }
    static void TearDownTestSuite() { stopJuce(); }
    void SetUp() override { load(GetParam().vst3Bundle); }
};

TEST_P(HostedBundle, ScansWithItsCatalogIdentity)
{
    const auto& product = GetParam().product();
    const bool instrument = product.traits.midiInput;
    EXPECT_EQ(description.pluginFormatName.toStdString(), "VST3");
    EXPECT_EQ(description.name.toStdString(), std::string("Halvo ") + product.name);
    EXPECT_EQ(description.manufacturerName.toStdString(), "Halvo Audio");
    EXPECT_EQ(description.version.toStdString(), "0.4.0");
    EXPECT_EQ(description.category.toStdString(), instrument ? "Instrument|Synth" : "Fx");
    EXPECT_EQ(description.isInstrument, instrument);
    EXPECT_EQ(description.numInputChannels, instrument ? 0 : 2);
    EXPECT_EQ(description.numOutputChannels, 2);

    EXPECT_EQ(plugin->getName().toStdString(), GetParam().name);
    EXPECT_EQ(plugin->acceptsMidi(), instrument);
    EXPECT_FALSE(plugin->producesMidi());
}

// Effects take a stereo input; instruments have none. Both play into one stereo output.
TEST_P(HostedBundle, OffersItsProductsEnabledStereoBuses)
{
    struct Side
    {
        bool isInput;
        const char* name;
    };
    const bool instrument = GetParam().product().traits.midiInput;
    ASSERT_EQ(plugin->getBusCount(true), instrument ? 0 : 1);
    for (const auto& side : { Side { true, "Input" }, Side { false, "Output" } })
    {
        if (side.isInput && instrument)
            continue;
        SCOPED_TRACE(side.name);
        ASSERT_EQ(plugin->getBusCount(side.isInput), 1);
        const auto* bus = plugin->getBus(side.isInput, 0);
        EXPECT_EQ(bus->getName().toStdString(), side.name);
        EXPECT_TRUE(bus->isEnabled());
        EXPECT_EQ(bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    }
}

TEST_P(HostedBundle, ListsItsCatalogParametersThenBypassWithTheirRangesAndDefaults)
{
    const auto& product = GetParam().product();
    const auto& parameters = plugin->getParameters();
    // Instruments list after their own the parameters through which VST3 hosts pass MIDI controllers
    // (130 on each of 16 channels), as VST3 has no controller events.
    const int midiControllers = product.traits.midiInput ? 16 * 130 : 0;
    ASSERT_EQ(parameters.size(), product.parameterCount + 1 + midiControllers);

    // The host shows JUCE's text with three decimals.
    const auto expectShown = [](double shown, double value) {
        EXPECT_NEAR(shown, value, 5e-4 + 1e-6 * std::abs(value));
    };
    for (int i = 0; i < product.parameterCount; ++i)
    {
        const auto& row = product.parameters[i];
        const auto& parameter = *parameters[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(parameter.getName(64).toStdString(), row.name);
        EXPECT_EQ(dynamic_cast<const juce::HostedAudioProcessorParameter&>(parameter).getParameterID().toStdString(),
                  hostParameterId(row.id));
        expectShown(displayedValue(parameter, parameter.getDefaultValue()), row.defaultValue);
        expectShown(displayedValue(parameter, 0.0f), row.minimum);
        expectShown(displayedValue(parameter, 1.0f), row.maximum);
        // A fresh instance starts on its defaults.
        EXPECT_EQ(parameter.getValue(), parameter.getDefaultValue());
    }

    const auto& bypass = *parameters[product.parameterCount];
    EXPECT_EQ(bypass.getName(64).toStdString(), "Bypass");
    EXPECT_EQ(bypass.getDefaultValue(), 0.0f);
    EXPECT_EQ(plugin->getBypassParameter(), &bypass);
    for (int i = product.parameterCount + 1; i < parameters.size(); ++i)
        ASSERT_TRUE(parameters[i]->getName(64).startsWith("MIDI CC ")) << parameters[i]->getName(64);
}

TEST_P(HostedBundle, RandomSettingsComeBackThroughTheSavedState)
{
    // The product's own parameters and bypass, not the controllers an instrument lists after them.
    const int count = GetParam().product().parameterCount + 1;
    const auto& parameters = plugin->getParameters();
    juce::Random random(23);
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < count; ++i)
            parameters[i]->setValue(random.nextFloat());
        juce::MemoryBlock state;
        plugin->getStateInformation(state);

        const auto fresh = restoredCopy(state);
        ASSERT_NE(fresh, nullptr);
        // The plug-in holds each value on its 0.001 grid: the host reads back that value, and saving again
        // gives the very same state.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(fresh->getParameters()[i]->getCurrentValueAsText(), parameters[i]->getCurrentValueAsText())
                << parameters[i]->getName(64);
        juce::MemoryBlock again;
        fresh->getStateInformation(again);
        EXPECT_EQ(again, state);
    }
}

INSTANTIATE_TEST_SUITE_P(Built, HostedBundle, ::testing::ValuesIn(halvo::test::builtPlugins()),
                         [](const auto& test) { return halvo::test::productName(test.param); });

// The shipped product, when the tree built it: its controls' host ranges and its echo.
class HostedVeskaro : public HostedBundleFixture, public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startJuce(); }
    static void TearDownTestSuite() { stopJuce(); }

    void SetUp() override
    {
        const auto* veskaro = halvo::test::builtPlugin(38);
        if (veskaro == nullptr)
            GTEST_SKIP() << "this tree did not build Veskaro";
        load(veskaro->vst3Bundle);
    }

    void set(const std::string& name, double value)
    {
        parameterNamed(name).setValue(static_cast<float>(normalised(controlNamed(name), value)));
    }

    // Makes sure the plug-in holds the values set so far, whether the host passed them through the
    // controller or passes them with the next block, then prepares again: preparation jumps the
    // smoothing to the current values, so playback starts on them instead of gliding towards them.
    void prepareOnCurrentValues()
    {
        plugin->prepareToPlay(sampleRate, blockSize);
        juce::AudioBuffer<float> silence(2, blockSize);
        silence.clear();
        render(silence);
        plugin->releaseResources();
        plugin->prepareToPlay(sampleRate, blockSize);
    }

    // Processes the signal in place, block by block.
    void render(juce::AudioBuffer<float>& signal)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int length = std::min(blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<float> block(signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
            plugin->processBlock(block, midi);
            midi.clear();
        }
    }
};

// The host asks for the tail through the format and hears the one for the current settings: at the defaults
// the repeats lose 0.4 per 0.45 s trip, at 2 s and feedback 0.95 they take 271 s to fall 60 dB.
TEST_F(HostedVeskaro, ReportsNoLatencyAndATailThatFollowsItsSettings)
{
    plugin->prepareToPlay(sampleRate, blockSize);
    EXPECT_EQ(plugin->getLatencySamples(), 0);
    EXPECT_NEAR(plugin->getTailLengthSeconds(), 3.8425, 1.0 / sampleRate);

    set("Time L", 2000.0);
    set("Time R", 2000.0);
    set("Feedback", 0.95);
    prepareOnCurrentValues();
    EXPECT_NEAR(plugin->getTailLengthSeconds(), 271.34, 0.01);
}

TEST_F(HostedVeskaro, ListsTheSevenControlsThenBypassWithTheirRangesAndDefaults)
{
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ(parameters.size(), static_cast<int>(controls.size()) + 1);

    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const auto& row = controls[i];
        const auto& parameter = *parameters[static_cast<int>(i)];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parameter.getName(64).toStdString(), row.name);
        EXPECT_EQ(dynamic_cast<const juce::HostedAudioProcessorParameter&>(parameter).getParameterID().toStdString(),
                  hostParameterId(row.id));

        EXPECT_NEAR(parameter.getDefaultValue(), normalised(row, row.defaultValue), 1e-6);
        // The host shows JUCE's text with three decimals: the default and the limits read exactly.
        EXPECT_DOUBLE_EQ(displayedValue(parameter, parameter.getDefaultValue()), row.defaultValue);
        EXPECT_DOUBLE_EQ(displayedValue(parameter, 0.0f), row.minimum);
        EXPECT_DOUBLE_EQ(displayedValue(parameter, 1.0f), row.maximum);
        EXPECT_NEAR(parameter.getValueForText(juce::String(row.defaultValue)), normalised(row, row.defaultValue), 1e-6);
    }

    const auto& bypass = *parameters.getLast();
    EXPECT_EQ(bypass.getName(64).toStdString(), "Bypass");
    EXPECT_EQ(dynamic_cast<const juce::HostedAudioProcessorParameter&>(bypass).getParameterID().toStdString(),
              hostParameterId("bypass"));
    EXPECT_EQ(bypass.getDefaultValue(), 0.0f);
    EXPECT_EQ(bypass.getNumSteps(), 2);
    EXPECT_EQ(plugin->getBypassParameter(), &bypass);
}

TEST_F(HostedVeskaro, ImpulseEchoesOnItsOwnSideAfterThatSidesTime)
{
    struct Case
    {
        int channel;
        const char* timeName;
        double milliseconds;
        int echoSample;
    };
    const Case cases[] {
        { 0, "Time L", 300.0, 14400 },
        { 1, "Time R", 125.0, 6000 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.timeName);
        set("Mix", 1.0);
        set("Feedback", 0.0);
        set("Crossfeed", 0.0);
        set("Width", 1.0);
        set(testCase.timeName, testCase.milliseconds);
        prepareOnCurrentValues();

        juce::AudioBuffer<float> signal(2, testCase.echoSample + 4096);
        signal.clear();
        signal.setSample(testCase.channel, 0, 1.0f);
        render(signal);

        const auto* echoSide = signal.getReadPointer(testCase.channel);
        const auto* otherSide = signal.getReadPointer(1 - testCase.channel);
        EXPECT_NEAR(echoSide[testCase.echoSample], 1.0f, 1e-6f);
        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            if (i != testCase.echoSample)
            {
                ASSERT_EQ(echoSide[i], 0.0f) << "at sample " << i;
            }
            ASSERT_EQ(otherSide[i], 0.0f) << "at sample " << i;
        }
    }
}

TEST_F(HostedVeskaro, SavedStateRestoresInAFreshInstance)
{
    const std::pair<const char*, double> settings[] = { { "Time L", 640.0 },   { "Time R", 75.5 },
                                                        { "Feedback", 0.8 },   { "Crossfeed", 0.2 },
                                                        { "Damping", 3000.0 }, { "Width", 1.5 },
                                                        { "Mix", 0.9 } };
    for (const auto& [name, value] : settings)
        set(name, value);
    parameterNamed("Bypass").setValue(1.0f);

    juce::MemoryBlock state;
    plugin->getStateInformation(state);

    const auto fresh = restoredCopy(state);
    ASSERT_NE(fresh, nullptr);
    for (auto* parameter : fresh->getParameters())
    {
        const auto name = parameter->getName(64).toStdString();
        if (name == "Bypass")
        {
            EXPECT_EQ(parameter->getValue(), 1.0f);
            continue;
        }
        const auto& row = controlNamed(name);
        const auto expected =
            std::find_if(std::begin(settings), std::end(settings), [&](const auto& s) { return name == s.first; });
        ASSERT_NE(expected, std::end(settings));
        EXPECT_NEAR(parameter->getValue(), normalised(row, expected->second), 1e-5) << name;
    }
}

TEST_F(HostedVeskaro, OutputStaysFiniteUnderNonFiniteInputAndFullFeedback)
{
    set("Time L", 1.0);
    set("Time R", 1.0);
    set("Feedback", 0.95);
    set("Crossfeed", 1.0);
    set("Damping", 18000.0);
    set("Width", 2.0);
    set("Mix", 0.5);
    prepareOnCurrentValues();

    juce::Random random(38);
    juce::AudioBuffer<float> signal(2, 2 * static_cast<int>(sampleRate));
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample(channel, i, random.nextFloat() * 2.0f - 1.0f);
    for (int i = 1000; i < signal.getNumSamples(); i += 4000)
    {
        signal.setSample(0, i, std::numeric_limits<float>::quiet_NaN());
        signal.setSample(1, i + 1, std::numeric_limits<float>::infinity());
    }
    render(signal);

    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            const float sample = signal.getSample(channel, i);
            ASSERT_TRUE(std::isfinite(sample)) << "channel " << channel << " sample " << i;
            peak = std::max(peak, std::abs(sample));
        }
    EXPECT_GT(peak, 0.5f);
}
} // namespace
