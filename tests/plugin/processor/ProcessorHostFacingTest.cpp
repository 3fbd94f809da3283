/*
 * These tests check what a host sees of a Processor built by makeProcessor for a catalog id. They
 * cover tail lengths, accepted bus layouts, buses and MIDI flags, and the hosted parameter list
 * with its ranges, skews and defaults. They also check that defaults and limits survive the trip
 * through a host's normalised float, that parameter values are announced at preparation under the
 * LV2 wrapper but not the VST3 one, and that name, programs and saved state round-trip. Each test
 * builds fresh processors, so no state carries over between cases.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace halvo::testing
{
namespace
{
TEST(ProcessorHostFacing, TailLengths)
{
    struct Case
    {
        int id;
        double seconds;
    };
    // The ids are taken as catalog ids, and each expected tail is compared exactly. The id is
    // streamed into the failure message so a failing case can be told apart.
    for (const Case c : { Case { 30, 0.0 }, Case { 31, 30.0 }, Case { 38, 30.0 }, Case { 40, 30.0 }, Case { 41, 0.0 },
                          Case { 53, 0.0 }, Case { 55, 10.0 }, Case { 62, 10.0 }, Case { 2, 0.0 } })
        EXPECT_EQ(makeProcessor(c.id)->getTailLengthSeconds(), c.seconds) << c.id;
}

TEST(ProcessorHostFacing, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        int id;
        Set in;
        Set out;
        bool supported;
    };
    const Case cases[] = {
        { 38, Set::stereo(), Set::stereo(), true },
        { 38, Set::mono(), Set::mono(), true },
        { 38, Set::mono(), Set::stereo(), false },
        { 38, Set::disabled(), Set::stereo(), false },
        { 38, Set::create5point1(), Set::create5point1(), false },
        { 55, Set::disabled(), Set::stereo(), true },
        { 55, Set::disabled(), Set::mono(), true },
        { 55, Set::disabled(), Set::create5point1(), false },
        { 12, Set::stereo(), Set::stereo(), true },
    };
    for (const auto& c : cases)
    {
        auto processor = makeProcessor(c.id);
        juce::AudioProcessor::BusesLayout layout;
        // A disabled input set stands for "no input bus at all", so the layout gets only an output
        // bus. An instrument id such as 55 must accept that layout, while id 38 must refuse it.
        if (!c.in.isDisabled())
            layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(processor->checkBusesLayoutSupported(layout), c.supported)
            << c.id << " " << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST(ProcessorHostFacing, BusesAndMidiFollowTheFamily)
{
    auto effect = makeProcessor(38);
    EXPECT_EQ(effect->getBusCount(true), 1);
    EXPECT_EQ(effect->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(effect->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(effect->getTotalNumInputChannels(), 2);
    EXPECT_EQ(effect->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE(effect->acceptsMidi());
    EXPECT_FALSE(effect->producesMidi());

    auto instrument = makeProcessor(57);
    EXPECT_EQ(instrument->getBusCount(true), 0);
    EXPECT_EQ(instrument->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE(instrument->acceptsMidi());
}

TEST(ProcessorHostFacing, ParametersFollowTheDescriptorThenBypass)
{
    for (const int id : { 0, 9, 16, 38, 39, 60, 63 })
    {
        auto processor = makeProcessor(id);
        const auto& d = processor->descriptor;
        const auto& hosted = processor->getParameters();
        // The host sees one parameter per descriptor entry, in descriptor order, followed by
        // exactly one extra parameter, bypass.
        ASSERT_EQ(hosted.size(), d.parameterCount + 1) << id;
        for (int i = 0; i < d.parameterCount; ++i)
        {
            const auto& p = d.parameters[i];
            auto* parameter = dynamic_cast<juce::AudioParameterFloat*>(hosted[i]);
            ASSERT_NE(parameter, nullptr);
            EXPECT_EQ(parameter->getParameterID(), p.id);
            EXPECT_EQ(parameter->getVersionHint(), 1);
            EXPECT_EQ(parameter->getName(100), p.name);
            EXPECT_EQ(parameter->range.start, p.minimum);
            EXPECT_EQ(parameter->range.end, p.maximum);
            EXPECT_FLOAT_EQ(parameter->range.interval, 0.001f);
            // Only the "Hz" and "ms" units get the 0.45 skew; every other unit maps linearly.
            const bool skewed = juce::String(p.unit) == "Hz" || juce::String(p.unit) == "ms";
            EXPECT_FLOAT_EQ(parameter->range.skew, skewed ? 0.45f : 1.0f) << p.id;
            EXPECT_FALSE(parameter->range.symmetricSkew);
            EXPECT_EQ(parameter->get(), p.defaultValue) << p.id;
            EXPECT_EQ(processor->parameters.getRawParameterValue(p.id)->load(), p.defaultValue) << p.id;
            EXPECT_EQ(parameter->getLabel(), "");
        }
        // Bypass must be the last hosted parameter and the same object that getBypassParameter
        // returns, so that hosts find it in either way.
        auto* bypass = dynamic_cast<juce::AudioParameterBool*>(hosted.getLast());
        ASSERT_NE(bypass, nullptr);
        EXPECT_EQ(bypass->getParameterID(), "bypass");
        EXPECT_EQ(bypass->getName(100), "Bypass");
        EXPECT_FALSE(bypass->get());
        EXPECT_EQ(processor->getBypassParameter(), bypass);
    }
}

// A host keeps each value as a normalised float; every default and both limits of every product come back
// from it exactly, to the engine, the editor and presets alike.
TEST(ProcessorHostFacing, DefaultsAndLimitsSurviveTheHostsNormalisedFloat)
{
    for (const auto& product : duzazederu::catalog::products)
    {
        auto processor = makeProcessor(product.id);
        const auto& d = processor->descriptor;
        for (int i = 0; i < d.parameterCount; ++i)
        {
            const auto& p = d.parameters[i];
            SCOPED_TRACE(std::string(d.name) + " " + p.id);
            auto* parameter = processor->parameters.getParameter(p.id);
            // The normalised round trip must return each of the three values bit for bit, so that
            // no limit or default drifts when a host stores it.
            for (const float value : { p.minimum, p.defaultValue, p.maximum })
                EXPECT_EQ(parameter->convertFrom0to1(parameter->convertTo0to1(value)), value);
            EXPECT_EQ(processor->parameters.getRawParameterValue(p.id)->load(), p.defaultValue);
        }
    }
}

// Where a float holds less than the 0.001 grid, several grid values share one normalised value; a value saved
// in a project comes back as one of them, never further than that float can tell apart.
TEST(ProcessorHostFacing, SavedValuesComeBackToTheirGridNeighbourhood)
{
    auto processor = makeProcessor(38);
    auto* damping = processor->parameters.getParameter("damping");
    // This sweeps 20 units around damping's 6500 default in 0.001 steps. At that magnitude a float
    // cannot hold every grid value, so each one must map back to the same normalised value and
    // land within 0.005 of where it started.
    for (double value = 6490.0; value <= 6510.0; value += 0.001)
    {
        const auto saved = static_cast<float>(value);
        const float normalised = damping->convertTo0to1(saved);
        const float loaded = damping->convertFrom0to1(normalised);
        ASSERT_EQ(damping->convertTo0to1(loaded), normalised) << value;
        ASSERT_NEAR(loaded, saved, 0.005f) << value;
    }
    // An x between the grid's own comes back as the nearest grid value.
    auto* feedback = processor->parameters.getParameter("feedback");
    // The feedback range is linear over 0 to 0.95. So 0.123456 × 0.95 ≈ 0.11728, which snaps to
    // the 0.117 grid value.
    EXPECT_EQ(feedback->convertFrom0to1(0.123456f), 0.117f);
}

TEST(ProcessorHostFacing, SkewedRangesMapAndSnapToTheThousandthGrid)
{
    auto processor = makeProcessor(38);
    auto* time = processor->parameters.getParameter("timeL");
    // timeL spans 1 to 2000 ms with skew 0.45. Its 300 ms default normalises to ((300 − 1) /
    // 1999)^0.45.
    EXPECT_NEAR(time->getValue(), std::pow((300.0 - 1.0) / 1999.0, 0.45), 1e-6);
    // The inverse raises to 1 / 0.45. The 0.0006 tolerance covers the snap to the 0.001 grid.
    EXPECT_NEAR(time->convertFrom0to1(0.5f), 1.0 + 1999.0 * std::pow(0.5, 1.0 / 0.45), 0.0006);
    EXPECT_EQ(time->convertFrom0to1(0.0f), 1.0f);
    EXPECT_EQ(time->convertFrom0to1(1.0f), 2000.0f);
    auto* feedback = processor->parameters.getParameter("feedback");
    EXPECT_NEAR(feedback->getValue(), 0.4 / 0.95, 1e-6);
    // Halfway along a linear 0 to 0.95 range is 0.475, which is already on the grid.
    EXPECT_EQ(feedback->convertFrom0to1(0.5f), 0.475f);
    EXPECT_EQ(feedback->convertFrom0to1(0.123456f), 0.117f);

    // The echo times reach the engine exactly, so the default repeats land on whole samples.
    EXPECT_EQ(processor->parameters.getRawParameterValue("timeL")->load(), 300.0f);
    EXPECT_EQ(processor->parameters.getRawParameterValue("timeR")->load(), 450.0f);
}

// LV2 hosts show the values the plug-in announces; other formats ask the plug-in, and an announcement
// would reach them as an edit.
TEST(ProcessorHostFacing, AnLv2PlugInAnnouncesEveryValueAsItStarts)
{
    struct Announcements : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
        {
            values[index] = value;
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        std::map<int, float> values;
    };
    const juce::ScopedJuceInitialiser_GUI juce; // parameter changes notify through the message manager
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3 })
    {
        // The wrapper type is read when a processor is constructed. It is reset straight away so
        // that later processors in this test and in other tests are not built as LV2 or VST3.
        juce::AudioProcessor::setTypeOfNextNewPlugin(wrapper);
        auto processor = makeProcessor(38);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        Announcements heard;
        processor->addListener(&heard);
        // Announcements are expected only during prepareToPlay. The listener is removed right
        // after it, so only what preparation sent is counted.
        processor->prepareToPlay(48000.0, 512);
        processor->removeListener(&heard);

        const auto& parameters = processor->getParameters();
        // Under VST3 preparation must stay silent, because an announcement would reach that host
        // as a user edit.
        if (wrapper != juce::AudioProcessor::wrapperType_LV2)
        {
            EXPECT_TRUE(heard.values.empty());
            continue;
        }
        // Under LV2 there is exactly one announcement per hosted parameter, bypass included, and
        // each one carries that parameter's normalised default.
        ASSERT_EQ(heard.values.size(), static_cast<std::size_t>(parameters.size()));
        for (auto* parameter : parameters)
            EXPECT_EQ(heard.values[parameter->getParameterIndex()], parameter->getDefaultValue())
                << parameter->getName(64);
        // Index 4 is taken to be damping here. Its announced normalised default converts back to
        // exactly 6500.
        const auto& damping = dynamic_cast<juce::RangedAudioParameter&>(*parameters[4]);
        EXPECT_EQ(damping.convertFrom0to1(heard.values[4]), 6500.0f);
    }
}

TEST(ProcessorHostFacing, NameProgramsAndState)
{
    auto processor = makeProcessor(38);
    EXPECT_EQ(processor->getName(), "Halvo Veskaro");
    EXPECT_EQ(makeProcessor(0)->getName(), "Halvo Dynamics / EQ");
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_EQ(processor->getProgramName(0), "Default");
    EXPECT_TRUE(processor->hasEditor());
    EXPECT_EQ(processor->impulseResponseName, "Original procedural cabinet");

    // 1234 sits on the 0.001 grid, but it passes through a normalised float in the saved state.
    // That is why the restored value is compared within 1e-3 and not exactly.
    setRaw(*processor, "timeR", 1234.0f);
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    auto restored = makeProcessor(38);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_NEAR(restored->parameters.getRawParameterValue("timeR")->load(), 1234.0f, 1e-3f);
}
} // namespace
} // namespace halvo::testing
