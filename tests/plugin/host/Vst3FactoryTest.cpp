// Each built bundle's module as a bare VST3 host sees it: opened with dlopen, entered through its Linux
// entry point and asked for its class factory, read with the SDK's interface headers alone.

#include "BuiltPlugins.h"
#include "catalog/PluginIdentity.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/utsname.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;
using halvo::test::BuiltPlugin;

using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

// Every class info is checked against these strings, in its narrow fields and in its UTF-16
// fields.
constexpr const char* vendorName = "Halvo Audio";
constexpr const char* versionText = "0.4.0";

// The shared object inside the bundle: Contents/<machine>-linux/<bundle name>.so.
std::string modulePath(const std::string& bundle)
{
    // The bundle path is expected to end in ".vst3". When it holds no slash, find_last_of gives
    // npos and the +1 wraps it to 0, so the name starts at the beginning. For example,
    // "/b/Foo.vst3" gives nameStart 3 and a length of 11 - 3 - 5 = 3, which is "Foo".
    const std::string extension = ".vst3";
    const auto nameStart = bundle.find_last_of('/') + 1;
    const auto name = bundle.substr(nameStart, bundle.size() - nameStart - extension.size());
    // uname's machine field, such as "x86_64", names the architecture folder:
    // Contents/x86_64-linux/Foo.so.
    utsname system {};
    uname(&system);
    return bundle + "/Contents/" + system.machine + "-linux/" + name + ".so";
}

// Gives 32 upper-case hex digits, two for each of the 16 bytes, so ids compare as readable text in
// failure messages.
std::string hex(const TUID id)
{
    std::string text;
    for (int i = 0; i < 16; ++i)
    {
        char byte[3];
        // TUID bytes are plain char. Casting through uint8_t first stops a negative byte from
        // being sign-extended and printed as more than two digits.
        std::snprintf(byte, sizeof byte, "%02X", unsigned(std::uint8_t(id[i])));
        text += byte;
    }
    return text;
}

// A class id as the SDK spells it from four words. On Linux the SDK is not COM-compatible, so
// INLINE_UID stores the words big-endian in order: AB CD EF 01, the class word, "Hlvz", "Hv38".
std::string classId(const duzazederu::Vst3ClassId& words)
{
    const TUID id = INLINE_UID(words[0], words[1], words[2], words[3]);
    return hex(id);
}

// The class infos' UTF-16 texts, for comparison with ASCII names.
std::string ascii(const char16* text)
{
    // Keeps the low byte of each UTF-16 unit, up to the terminating zero, so it is only meaningful
    // for ASCII text.
    std::string result;
    for (; *text != 0; ++text)
        result += char(*text);
    return result;
}

template <typename Interface>
IPtr<Interface> query(FUnknown& object, const TUID iid)
{
    // On success queryInterface hands back an added reference. IPtr adopts it with false, so the
    // reference is released exactly once. On failure the result is an empty IPtr, which callers
    // check through get().
    void* result = nullptr;
    if (object.queryInterface(iid, &result) != kResultOk)
        return {};
    return IPtr<Interface>(static_cast<Interface*>(result), false);
}

struct ExpectedClass
{
    const char* category;
    // Computes the class id that the product should publish for this category.
    duzazederu::Vst3ClassId (*id)(const duzazederu::Product&);
};

// JUCE's factory registers the processor before its controller.
const std::vector<ExpectedClass> expectedClasses {
    { "Audio Module Class", duzazederu::vst3ProcessorClassId },
    { "Component Controller Class", duzazederu::vst3ControllerClassId },
};

// Linear search by category name. It returns nullptr for a category not in expectedClasses, and
// the caller asserts on that.
const ExpectedClass* expectedClassFor(const char* category)
{
    for (const auto& expected : expectedClasses)
        if (std::strcmp(expected.category, category) == 0)
            return &expected;
    return nullptr;
}

// How hosts sort the product: instruments as synthesizers, every other product as an effect.
std::string subCategoriesOf(const duzazederu::Product& product)
{
    return product.traits.midiInput ? "Instrument|Synth" : "Fx";
}

class HostVst3Factory : public ::testing::TestWithParam<BuiltPlugin>
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load time, so an unresolved import fails here with
        // dlerror's message rather than later in a call.
        handle = dlopen(modulePath(GetParam().vst3Bundle).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();

        moduleEntry = reinterpret_cast<ModuleEntryProc>(dlsym(handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<ModuleExitProc>(dlsym(handle, "ModuleExit"));
        // The entry point is called only if it exists. A missing entry point is reported by its
        // own test instead of stopping SetUp. `entered` records whether entry succeeded, so
        // TearDown pairs ModuleExit only with a successful ModuleEntry.
        if (moduleEntry != nullptr)
            entered = moduleEntry(handle);

        const auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
        ASSERT_NE(getFactory, nullptr);
        // GetPluginFactory returns the factory already referenced, so IPtr takes it over without
        // adding another reference.
        factory = IPtr<IPluginFactory>(getFactory(), false);
        ASSERT_NE(factory.get(), nullptr);
    }

    void TearDown() override
    {
        // The factory's release runs code inside the module, so it must happen before ModuleExit
        // and dlclose.
        factory.reset();
        if (entered && moduleExit != nullptr)
            moduleExit();
        if (handle != nullptr)
            dlclose(handle);
    }

    void* handle = nullptr;
    ModuleEntryProc moduleEntry = nullptr;
    ModuleExitProc moduleExit = nullptr;
    bool entered = false;
    IPtr<IPluginFactory> factory;
};

TEST_P(HostVst3Factory, ModuleEntersAndLeavesThroughTheLinuxEntryPoints)
{
    ASSERT_NE(moduleEntry, nullptr);
    ASSERT_NE(moduleExit, nullptr);
    EXPECT_TRUE(entered);
}

TEST_P(HostVst3Factory, FactoryNamesTheVendorWithoutWebAddressOrMail)
{
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, vendorName);
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
}

TEST_P(HostVst3Factory, PublishesTheAudioModuleAndItsController)
{
    std::vector<std::string> categories;
    // Comparing vectors checks order as well as content, so the module must list its classes in
    // the same order as expectedClasses.
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info;
        ASSERT_EQ(factory->getClassInfo(i, &info), kResultOk);
        categories.emplace_back(info.category);
    }

    std::vector<std::string> expected;
    for (const auto& expectedClass : expectedClasses)
        expected.emplace_back(expectedClass.category);
    EXPECT_EQ(categories, expected);
}

TEST_P(HostVst3Factory, EveryClassCarriesTheProductIdentityInAllThreeInfoVersions)
{
    // The version 2 and version 3 interfaces come from the same factory object through
    // queryInterface. Without them the wide and extended infos can't be read.
    const auto factory2 = query<IPluginFactory2>(*factory, IPluginFactory2_iid);
    const auto factory3 = query<IPluginFactory3>(*factory, IPluginFactory3_iid);
    ASSERT_NE(factory2.get(), nullptr);
    ASSERT_NE(factory3.get(), nullptr);
    const auto& product = GetParam().product();
    const std::string productName = GetParam().name;
    const std::string subCategories = subCategoriesOf(product);

    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo2 info;
        ASSERT_EQ(factory2->getClassInfo2(i, &info), kResultOk);
        SCOPED_TRACE(info.category);
        const auto* expected = expectedClassFor(info.category);
        ASSERT_NE(expected, nullptr) << "unexpected class category";

        // The expected id is computed from the product row and compared as hex text.
        EXPECT_EQ(hex(info.cid), classId(expected->id(product)));
        EXPECT_EQ(info.name, productName);
        EXPECT_EQ(info.cardinality, int32(PClassInfo::kManyInstances));
        // Instruments tell hosts they can run in simple mode, as JUCE marks every synthesizer.
        EXPECT_EQ(info.classFlags, product.traits.midiInput ? uint32(Vst::kSimpleModeSupported) : 0u);
        EXPECT_EQ(info.subCategories, subCategories);
        EXPECT_STREQ(info.vendor, vendorName);
        EXPECT_STREQ(info.version, versionText);
        // The module carries the version of the SDK it was built with, the one these headers come from.
        EXPECT_STREQ(info.sdkVersion, kVstVersionString);
        // rfind at position 0 acts as a prefix test for "VST 3.".
        EXPECT_EQ(std::string(info.sdkVersion).rfind("VST 3.", 0), 0u) << info.sdkVersion;
        // The SDK version of each class is written into the test report, keyed by class index.
        RecordProperty(std::string("sdkVersion") + std::to_string(i), info.sdkVersion);

        // The version 1 info of the same index must agree with the version 2 info on id, category,
        // name and cardinality.
        PClassInfo plain;
        ASSERT_EQ(factory->getClassInfo(i, &plain), kResultOk);
        EXPECT_EQ(hex(plain.cid), hex(info.cid));
        EXPECT_STREQ(plain.category, info.category);
        EXPECT_EQ(plain.name, productName);
        EXPECT_EQ(plain.cardinality, int32(PClassInfo::kManyInstances));

        PClassInfoW wide;
        // The UTF-16 info's texts are narrowed with ascii before being compared with the ASCII
        // expectations.
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &wide), kResultOk);
        EXPECT_EQ(hex(wide.cid), hex(info.cid));
        EXPECT_EQ(ascii(wide.name), productName);
        EXPECT_EQ(ascii(wide.vendor), vendorName);
        EXPECT_EQ(ascii(wide.version), versionText);
        EXPECT_EQ(wide.subCategories, subCategories);
    }
}

TEST_P(HostVst3Factory, EveryClassCreatesAnInstance)
{
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo info;
        ASSERT_EQ(factory->getClassInfo(i, &info), kResultOk);
        SCOPED_TRACE(info.category);

        void* object = nullptr;
        // The instance is requested as IPluginBase and carries one reference, which the next lines
        // release.
        ASSERT_EQ(factory->createInstance(info.cid, IPluginBase_iid, &object), kResultOk);
        ASSERT_NE(object, nullptr);
        static_cast<IPluginBase*>(object)->release();
    }
}

// Each built plugin becomes one instantiation, and productName gives it a readable test name.
INSTANTIATE_TEST_SUITE_P(Built, HostVst3Factory, ::testing::ValuesIn(halvo::test::builtPlugins()),
                         [](const auto& test) { return halvo::test::productName(test.param); });
} // namespace
