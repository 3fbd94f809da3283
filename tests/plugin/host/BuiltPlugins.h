#pragma once

#include "catalog/Catalog.h"

#include <ostream>
#include <string>
#include <vector>

// The plug-ins this build tree made, as the build lists them in plugins.tsv: catalog id, name, target,
// LV2 URI, VST3 bundle, LV2 bundle.
namespace halvo::test
{
struct BuiltPlugin
{
    int id;
    std::string name;
    std::string vst3Bundle;
    std::string lv2Bundle;

    const duzazederu::Product& product() const { return duzazederu::productOf(id); }
};

const std::vector<BuiltPlugin>& builtPlugins();

// The built plug-in of a catalog id, or null when the tree did not build it.
const BuiltPlugin* builtPlugin(int id);

// How a failing test names the plug-in it ran on.
void PrintTo(const BuiltPlugin& plugin, std::ostream* out);

// A test name for a plug-in: its product's name ("Veskaro").
std::string productName(const BuiltPlugin& plugin);
} // namespace halvo::test
