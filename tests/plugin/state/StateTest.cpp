#include "ProcessorFixture.h"
#include "plugin/ImpulseResponse.h"
#include "plugin/StateXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace halvo::testing
{
namespace
{
juce::MemoryBlock stateOf(Processor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

void restore(Processor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

juce::MemoryBlock wrap(const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*tree.createXml(), block);
    return block;
}

float raw(Processor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue(id)->load();
}

std::vector<float> ramp(std::size_t length)
{
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i)
        samples[i] = 0.5f * std::sin(0.01f * static_cast<float>(i)) + 0.001f * static_cast<float>(i % 7);
    return samples;
}

TEST(State, VeskaroRestoresEverySettingAndBypass)
{
    auto saved = makeProcessor(38);
    const std::pair<const char*, float> settings[] = { { "timeL", 123.0f },    { "timeR", 1777.5f },
                                                       { "feedback", 0.9f },   { "crossfeed", 0.125f },
                                                       { "damping", 2500.0f }, { "width", 1.75f },
                                                       { "mix", 0.8f },        { "bypass", 1.0f } };
    for (const auto& [id, value] : settings)
        setRaw(*saved, id, value);

    auto restored = makeProcessor(38);
    restore(*restored, stateOf(*saved));
    for (const auto& [id, value] : settings)
        EXPECT_NEAR(raw(*restored, id), value, 0.0011f) << id;

    auto other = makeProcessor(39);
    const auto before = stateOf(*other);
    restore(*other, stateOf(*saved));
    EXPECT_EQ(stateOf(*other), before);
}

// Whatever a host has set, a saved session brings back: every product, every parameter at a random value (and
// bypass on), restored into a fresh instance, reads back exactly, in real units and normalised.
TEST(State, EveryProductRestoresEveryParameterExactly)
{
    juce::Random random(14);
    for (const auto& product : duzazederu::catalog::products)
    {
        auto saved = makeProcessor(product.id);
        for (auto* parameter : saved->getParameters())
            parameter->setValueNotifyingHost(random.nextFloat());
        saved->getBypassParameter()->setValueNotifyingHost(1.0f);

        auto restored = makeProcessor(product.id);
        restore(*restored, stateOf(*saved));
        const auto& before = saved->getParameters();
        const auto& after = restored->getParameters();
        ASSERT_EQ(before.size(), after.size());
        for (int i = 0; i < before.size(); ++i)
        {
            const auto* id = dynamic_cast<juce::AudioProcessorParameterWithID*>(before[i]);
            SCOPED_TRACE(std::string(product.name) + " " + id->paramID.toStdString());
            EXPECT_EQ(after[i]->getValue(), before[i]->getValue());
            EXPECT_EQ(raw(*restored, id->paramID.toRawUTF8()), raw(*saved, id->paramID.toRawUTF8()));
        }
    }
}

TEST(State, CarriesTheProductAndOnlyTheCabinetCarriesAResponse)
{
    auto processor = makeProcessor(38);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(stateOf(*processor).getData(),
                                                            static_cast<int>(stateOf(*processor).getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "HalvoState");
    EXPECT_EQ(xml->getIntAttribute("product"), 38);
    EXPECT_FALSE(xml->hasAttribute("cabinetIR"));
}

struct CabinetFixture : ::testing::Test
{
    CabinetFixture() : recorded(53) { recorded.processor->prepareToPlay(48000.0, 512); }

    Processor& processor() { return *recorded.processor; }
    RecordedProcessor recorded;
};

TEST_F(CabinetFixture, ResponseNameAndRateRoundTripAndTheEngineGetsTheResampledCopy)
{
    const auto samples = ramp(1000);
    processor().replaceImpulseResponse(samples, 44100.0, "room.wav");
    setRaw(processor(), "room", 0.6f);
    const auto saved = stateOf(processor());

    RecordedProcessor fresh(53);
    fresh.processor->prepareToPlay(96000.0, 512);
    restore(*fresh.processor, saved);
    EXPECT_EQ(fresh.processor->impulseResponse, samples);
    EXPECT_EQ(fresh.processor->impulseResponseName, "room.wav");
    EXPECT_EQ(fresh.processor->impulseResponseRate, 44100.0);
    EXPECT_NEAR(raw(*fresh.processor, "room"), 0.6f, 1e-6f);
    EXPECT_EQ(fresh.engine->impulseResponse, resampleImpulseResponse(samples, 44100.0, 96000.0));
    EXPECT_EQ(fresh.engine->impulseResponse.size(), 2048u); // 1000 * 96000 / 44100 = 2176, capped

    // A later rate change resamples the stored copy again.
    fresh.processor->prepareToPlay(22050.0, 512);
    EXPECT_EQ(fresh.engine->impulseResponse, resampleImpulseResponse(samples, 44100.0, 22050.0));
    EXPECT_EQ(fresh.engine->impulseResponse.size(), 500u);
}

TEST_F(CabinetFixture, StateWithoutResponseKeepsTheCurrentOne)
{
    processor().replaceImpulseResponse(ramp(64), 48000.0, "keep.wav");
    const int calls = recorded.engine->impulseResponseCalls;

    auto plain = makeProcessor(53);
    setRaw(*plain, "room", 0.9f);
    restore(processor(), stateOf(*plain));
    EXPECT_EQ(processor().impulseResponse, ramp(64));
    EXPECT_EQ(processor().impulseResponseName, "keep.wav");
    EXPECT_EQ(recorded.engine->impulseResponseCalls, calls);
    EXPECT_NEAR(raw(processor(), "room"), 0.9f, 1e-6f);
}

// A saved cabinet state whose response part has been tampered with.
struct Tamper
{
    const char* label;
    juce::var cabinetIR;
    juce::var cabinetRate; // void: leave the property out
    bool accepted;
    double storedRate;
};

juce::String encodedFloats(std::initializer_list<float> values)
{
    return encodeImpulseResponse(std::vector<float>(values));
}

juce::String encodedBytes(std::size_t count)
{
    juce::MemoryBlock bytes(count, true);
    return bytes.toBase64Encoding();
}

TEST_F(CabinetFixture, ResponseDataIsCheckedAndTheRateClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Tamper cases[] = {
        { "valid", encodedFloats({ 0.5f, -0.25f }), 44100.0, true, 44100.0 },
        { "undecodable", "12.!!!!", 44100.0, false, 0.0 },
        { "negative count", "-4.AAAAAA", 44100.0, false, 0.0 },
        { "huge count", "99999999999.AAAAAA", 44100.0, false, 0.0 },
        { "characters missing", encodedFloats({ 0.5f, 0.5f }).dropLastCharacters(1), 44100.0, false, 0.0 },
        { "not text at all", 17, 44100.0, false, 0.0 },
        { "ten bytes", encodedBytes(10), 44100.0, false, 0.0 },
        { "8192 bytes", encodedBytes(8192), 44100.0, true, 44100.0 },
        { "8196 bytes", encodedBytes(8196), 44100.0, false, 0.0 },
        { "sample of 4.5", encodedFloats({ 0.1f, 4.5f }), 44100.0, false, 0.0 },
        { "sample of -4", encodedFloats({ -4.0f }), 44100.0, true, 44100.0 },
        { "NaN sample", encodedFloats({ 0.1f, nan }), 44100.0, false, 0.0 },
        { "rate 4000", encodedFloats({ 0.5f }), 4000.0, true, 8000.0 },
        { "rate 500000", encodedFloats({ 0.5f }), 500000.0, true, 384000.0 },
        { "rate missing", encodedFloats({ 0.5f }), juce::var(), true, 48000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        RecordedProcessor target(53);
        target.processor->prepareToPlay(48000.0, 512);
        target.processor->replaceImpulseResponse({ 0.25f }, 48000.0, "before.wav");

        auto source = makeProcessor(53);
        setRaw(*source, "lowcut", 123.0f);
        auto tree = source->parameters.copyState();
        tree.setProperty("product", 53, nullptr);
        tree.setProperty("cabinetIR", c.cabinetIR, nullptr);
        tree.setProperty("cabinetName", "after.wav", nullptr);
        if (!c.cabinetRate.isVoid())
            tree.setProperty("cabinetRate", c.cabinetRate, nullptr);
        restore(*target.processor, wrap(tree));

        EXPECT_NEAR(raw(*target.processor, "lowcut"), 123.0f, 1e-3f); // parameters apply either way
        EXPECT_EQ(target.processor->impulseResponseName, c.accepted ? "after.wav" : "before.wav");
        if (c.accepted)
            EXPECT_EQ(target.processor->impulseResponseRate, c.storedRate);
        else
            EXPECT_EQ(target.processor->impulseResponse, std::vector<float> { 0.25f });

        // Whatever was rejected does not travel on into the next saved state.
        const auto again = juce::AudioProcessor::getXmlFromBinary(
            stateOf(*target.processor).getData(), static_cast<int>(stateOf(*target.processor).getSize()));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getStringAttribute("cabinetName"), c.accepted ? "after.wav" : "before.wav");
    }
}

TEST(State, GarbageAndForeignStatesChangeNothing)
{
    auto processor = makeProcessor(38);
    setRaw(*processor, "mix", 0.7f);
    const auto before = stateOf(*processor);

    const juce::String notHalvo = "<Other mix=\"1\"/>";
    juce::MemoryBlock foreignRoot;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(notHalvo), foreignRoot);
    juce::ValueTree wrongProduct("HalvoState");
    wrongProduct.setProperty("product", 12, nullptr);

    std::vector<juce::MemoryBlock> inputs { juce::MemoryBlock(), juce::MemoryBlock("garbage bytes", 13), foreignRoot,
                                            wrap(wrongProduct) };
    juce::MemoryBlock truncated(before);
    truncated.setSize(before.getSize() / 2);
    inputs.push_back(truncated);

    for (const auto& input : inputs)
    {
        restore(*processor, input);
        EXPECT_EQ(stateOf(*processor), before);
    }
    processor->setStateInformation(nullptr, 0);
    processor->setStateInformation(before.getData(), -5);
    EXPECT_EQ(stateOf(*processor), before);
}

TEST(State, BrokenUtf8IsRefusedBeforeTheXmlParserSeesIt)
{
    // Found by fuzzing: broken multi-byte sequences inside an attribute made the parser read past the text.
    const auto file = juce::File(HALVO_FUZZ_REGRESSIONS).getChildFile("state-broken-utf8.bin");
    juce::MemoryBlock crash;
    ASSERT_TRUE(file.loadFileAsData(crash));
    auto processor = makeProcessor(53);
    const auto before = stateOf(*processor);
    restore(*processor, crash);
    EXPECT_EQ(stateOf(*processor), before);

    const juce::uint8 valid[] = { 'a', 0xc3, 0xa9, 0xe2, 0x82, 0xac, 0xf0, 0x9f, 0x8e, 0xb5 };
    EXPECT_TRUE(isWellFormedUtf8(valid, sizeof valid));
    struct Case
    {
        std::vector<juce::uint8> bytes;
        const char* why;
    };
    const Case broken[] = {
        { { 0xff }, "never a lead byte" },
        { { 0xc3 }, "sequence cut by the end" },
        { { 0xc0, 0x80 }, "overlong" },
        { { 0xed, 0xa0, 0x80 }, "surrogate" },
        { { 0xf4, 0x90, 0x80, 0x80 }, "above U+10FFFF" },
        { { 0xe2, 0x28, 0xa1 }, "bad continuation" },
    };
    for (const auto& c : broken)
        EXPECT_FALSE(isWellFormedUtf8(c.bytes.data(), c.bytes.size())) << c.why;
    const juce::uint8 cutAtZero[] = { 'x', 0, 0xff };
    EXPECT_TRUE(isWellFormedUtf8(cutAtZero, sizeof cutAtZero)); // the text ends at its zero byte
}

TEST(State, MalformedDocumentsAreRefusedPromptly)
{
    // Found by fuzzing: this document kept JUCE's XML parser busy for ever.
    juce::MemoryBlock hang;
    ASSERT_TRUE(juce::File(HALVO_FUZZ_REGRESSIONS).getChildFile("state-parser-hang.bin").loadFileAsData(hang));
    auto processor = makeProcessor(53);
    const auto before = stateOf(*processor);
    restore(*processor, hang);
    EXPECT_EQ(stateOf(*processor), before);

    const auto parse = [](const char* text) {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(std::strlen(text)) + 1);
        out.write(text, std::strlen(text) + 1);
        out.flush();
        return readStateXml(block.getData(), static_cast<int>(block.getSize()));
    };
    const char* refused[] = {
        "<HalvoState product=\"38\"><!-- note --></HalvoState>",
        "<HalvoState><?pi x?></HalvoState>",
        "<HalvoState>text</HalvoState>",
        "<HalvoState a=\"1\" a=\"2\"/>",
        "<HalvoState a=\"&bogus;\"/>",
        "<HalvoState a=\"&#55296;\"/>",
        "<HalvoState><A><B><C><D><E/></D></C></B></A></HalvoState>",
        "<HalvoState></Other>",
        "<HalvoState/><Second/>",
        "<HalvoState a=\"1\"",
    };
    for (const char* text : refused)
        EXPECT_EQ(parse(text), nullptr) << text;

    const auto accepted = parse("<?xml version=\"1.0\"?>\n<HalvoState a='&lt;&#233;&#x263a;&amp;&quot;'>\n  <PARAM "
                                "id=\"x\" value=\"1\"/>\n</HalvoState>");
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->getStringAttribute("a"), juce::String(juce::CharPointer_UTF8("<\xc3\xa9\xe2\x98\xba&\"")));
    EXPECT_EQ(accepted->getChildByName("PARAM")->getStringAttribute("value"), "1");
}

TEST(State, ParameterValuesThatAreNotNumbersTakeTheirDefaults)
{
    auto processor = makeProcessor(38);
    setRaw(*processor, "timeL", 700.0f);
    auto tree = processor->parameters.copyState();
    tree.setProperty("product", 38, nullptr);
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild(i);
        const auto id = child["id"].toString();
        if (id == "mix")
            child.setProperty("value", "nan", nullptr);
        if (id == "feedback")
            child.setProperty("value", "1e999", nullptr);
        if (id == "width")
            child.setProperty("value", "wide", nullptr);
    }
    auto restored = makeProcessor(38);
    setRaw(*restored, "mix", 0.9f);
    restore(*restored, wrap(tree));
    EXPECT_NEAR(raw(*restored, "timeL"), 700.0f, 1e-3f);
    EXPECT_NEAR(raw(*restored, "mix"), 0.35f, 1e-6f);
    EXPECT_NEAR(raw(*restored, "feedback"), 0.4f, 1e-6f);
    EXPECT_NEAR(raw(*restored, "width"), 1.0f, 1e-6f);
}

TEST_F(CabinetFixture, NamesWithAnyCharactersSurviveTheState)
{
    const juce::String name(juce::CharPointer_UTF8("Caf\xc3\xa9 \"<room>\" & hall\t\xf0\x9f\x8e\xb8.wav"));
    processor().replaceImpulseResponse(ramp(16), 48000.0, name);
    auto fresh = makeProcessor(53);
    restore(*fresh, stateOf(processor()));
    EXPECT_EQ(fresh->impulseResponseName, name);
    EXPECT_EQ(fresh->impulseResponse, ramp(16));
}

TEST(ImpulseResponseResampling, LengthAndInterpolation)
{
    const std::vector<float> x { 0.0f, 1.0f, 0.0f, -1.0f };
    EXPECT_EQ(resampleImpulseResponse(x, 48000.0, 48000.0), x);
    const auto up = resampleImpulseResponse(x, 48000.0, 96000.0);
    ASSERT_EQ(up.size(), 8u);
    const std::vector<float> expectedUp { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -1.0f };
    EXPECT_EQ(up, expectedUp);
    EXPECT_EQ(resampleImpulseResponse(x, 96000.0, 48000.0), (std::vector<float> { 0.0f, 0.0f }));
    EXPECT_EQ(resampleImpulseResponse(x, 384000.0, 8000.0).size(), 1u);
    EXPECT_EQ(resampleImpulseResponse(std::vector<float>(2048, 0.1f), 48000.0, 96000.0).size(), 2048u);
    EXPECT_TRUE(resampleImpulseResponse({}, 48000.0, 96000.0).empty());
}
} // namespace
} // namespace halvo::testing
