// The bundle's LV2 module as a bare LV2 host sees it: opened with dlopen, instantiated through its descriptor with
// the features it requires, run, and its control output read for the patch:Set messages that tell the host each
// parameter's value.

#include "BuiltPlugins.h"
#include "catalog/Catalog.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr std::int32_t veskaroId = 38;

// The ports in the order the bundle's dsp.ttl lists them.
enum Port : std::uint32_t
{
    audioInLeft,
    audioInRight,
    audioOutLeft,
    audioOutRight,
    controlIn,
    controlOut,
    latency,
    freeWheeling,
    enabled
};

// The host's URI map: URIDs from 1 in the order asked.
struct UridMap
{
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& ids = static_cast<UridMap*>(handle)->ids;
        return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
    }
    std::string uriOf(LV2_URID id) const
    {
        for (const auto& [uri, urid] : ids)
            if (urid == id)
                return uri;
        return {};
    }
    LV2_URID operator()(const char* uri) { return map(this, uri); }

    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature { this, &UridMap::map };
};

// An atom sequence buffer: empty for input; for output, its size is the capacity the plug-in may fill.
struct SequenceBuffer
{
    SequenceBuffer(LV2_URID type, std::uint32_t size)
    {
        sequence()->atom.type = type;
        sequence()->atom.size = size;
    }
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(storage.data()); }

    alignas(8) std::array<std::uint8_t, 65536> storage {};
};

class Lv2Bundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* veskaro = halvo::test::builtPlugin(veskaroId);
        if (veskaro == nullptr)
            GTEST_SKIP() << "this tree did not build Veskaro";
        const std::string bundle = veskaro->lv2Bundle + "/";
        const auto nameStart = bundle.find_last_of('/', bundle.size() - 2) + 1;
        const auto name = bundle.substr(nameStart, bundle.size() - nameStart - 1 - std::string(".lv2").size());
        module = dlopen((bundle + "lib" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        const auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(module, "lv2_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);

        options = { LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, urids(LV2_BUF_SIZE__maxBlockLength),
                                         sizeof(maxBlockValue), urids(LV2_ATOM__Int), &maxBlockValue },
                    LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
        const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
        instance = descriptor->instantiate(descriptor, 48000.0, bundle.c_str(), features);
        ASSERT_NE(instance, nullptr);

        for (auto* buffer : { &inLeft, &inRight, &outLeft, &outRight })
            buffer->fill(0.0f);
        descriptor->connect_port(instance, audioInLeft, inLeft.data());
        descriptor->connect_port(instance, audioInRight, inRight.data());
        descriptor->connect_port(instance, audioOutLeft, outLeft.data());
        descriptor->connect_port(instance, audioOutRight, outRight.data());
        descriptor->connect_port(instance, controlIn, input.sequence());
        descriptor->connect_port(instance, controlOut, output.sequence());
        descriptor->connect_port(instance, latency, &latencyValue);
        descriptor->connect_port(instance, freeWheeling, &freeWheelingValue);
        descriptor->connect_port(instance, enabled, &enabledValue);
        descriptor->activate(instance);
    }

    void TearDown() override
    {
        // The module stays loaded: JUCE's message thread outlives the instance.
        if (instance != nullptr)
        {
            descriptor->deactivate(instance);
            descriptor->cleanup(instance);
        }
    }

    // Runs one block and answers the values the plug-in reported on its control output, by parameter URI.
    std::map<std::string, float> runBlock()
    {
        *output.sequence() = LV2_Atom_Sequence {
            { static_cast<std::uint32_t>(output.storage.size() - sizeof(LV2_Atom)), urids(LV2_ATOM__Chunk) }, {}
        };
        descriptor->run(instance, blockSize);

        std::map<std::string, float> reported;
        LV2_ATOM_SEQUENCE_FOREACH(output.sequence(), event)
        {
            if (event->body.type != urids(LV2_ATOM__Object))
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            if (object->body.otype != urids(LV2_PATCH__Set))
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get(object, urids(LV2_PATCH__property), &property, urids(LV2_PATCH__value), &value, 0);
            if (property != nullptr && value != nullptr && property->type == urids(LV2_ATOM__URID)
                && value->type == urids(LV2_ATOM__Float))
                reported[urids.uriOf(reinterpret_cast<const LV2_Atom_URID*>(property)->body)] =
                    reinterpret_cast<const LV2_Atom_Float*>(value)->body;
        }
        return reported;
    }

    void* module = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    UridMap urids;
    std::int32_t maxBlockValue = blockSize;
    std::vector<LV2_Options_Option> options;
    std::array<float, blockSize> inLeft {}, inRight {}, outLeft {}, outRight {};
    SequenceBuffer input { urids(LV2_ATOM__Sequence), sizeof(LV2_Atom_Sequence_Body) };
    SequenceBuffer output { urids(LV2_ATOM__Chunk), 0 };
    float latencyValue = 0.0f, freeWheelingValue = 0.0f, enabledValue = 1.0f;
};

// A host that follows the plug-in's messages shows every parameter at its real value from the start (Damping at
// 6500 Hz, not at 0), and hears of it once: a block where nothing changed reports no parameter again.
TEST_F(Lv2Bundle, FirstBlockReportsEveryParameterAtItsDefaultAndLaterOnesOnlyChanges)
{
    const auto reported = runBlock();
    const auto product = duzazederu::buildProductDescriptor(veskaroId);
    const std::string prefix = std::string(descriptor->URI) + ":";
    ASSERT_EQ(reported.size(), static_cast<std::size_t>(product.parameterCount + 1)) << "every parameter and bypass";
    for (int i = 0; i < product.parameterCount; ++i)
    {
        const auto& parameter = product.parameters[i];
        const auto found = reported.find(prefix + parameter.id);
        ASSERT_NE(found, reported.end()) << parameter.id;
        EXPECT_EQ(found->second, parameter.defaultValue) << parameter.id;
    }
    EXPECT_EQ(reported.at(prefix + "bypass"), 0.0f);

    // JUCE's wrapper sets the bypass from the enabled port, and so reports it, on every block.
    auto later = runBlock();
    later.erase(prefix + "bypass");
    EXPECT_TRUE(later.empty()) << later.begin()->first;
}
} // namespace
