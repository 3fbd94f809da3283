#include "catalog/PluginIdentity.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using namespace duzazederu;

// Hosts find a plug-in by its codes, class ids and URI: any two products sharing one would replace each
// other in a host's list and in saved sessions.
TEST(PluginIdentity, NoTwoProductsShareACodeAClassIdOrAUri)
{
    std::map<std::string, const char*> codes;
    std::map<Vst3ClassId, const char*> classIds;
    std::map<std::string, const char*> uris;
    for (const Product& product : catalog::products)
    {
        SCOPED_TRACE(product.name);
        const std::string code = pluginCode(product);
        EXPECT_EQ(code.size(), 4u) << code;
        EXPECT_TRUE(codes.emplace(code, product.name).second) << code << " also names " << codes[code];
        for (const Vst3ClassId& id : { vst3ProcessorClassId(product), vst3ControllerClassId(product) })
            EXPECT_TRUE(classIds.emplace(id, product.name).second) << "a class id of " << classIds[id];
        const std::string uri = lv2Uri(product);
        EXPECT_TRUE(uris.emplace(uri, product.name).second) << uri << " also names " << uris[uri];
    }
}

// The shipped product keeps the identity hosts have saved sessions with.
TEST(PluginIdentity, VeskaroKeepsItsShippedIdentity)
{
    const Product& veskaro = productOf(38);
    EXPECT_EQ(pluginCode(veskaro), "Hv38");
    EXPECT_EQ(lv2Uri(veskaro), "https://plugins.halvo.audio/lv2/veskaro");
    EXPECT_EQ(vst3ProcessorClassId(veskaro), (Vst3ClassId { 0xABCDEF01u, 0x9182FAEBu, 0x486C767Au, 0x48763338u }));
    EXPECT_EQ(vst3ControllerClassId(veskaro), (Vst3ClassId { 0xABCDEF01u, 0x1234ABCDu, 0x486C767Au, 0x48763338u }));
}
} // namespace
