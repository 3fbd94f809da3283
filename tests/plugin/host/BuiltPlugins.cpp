/*
 * Reads the build's tab-separated plug-in list once and serves it to tests by catalog id.
 * builtPlugins caches what readList parsed in a function-local static, so only the first call
 * reads the file; builtPlugin searches that cache, and PrintTo and productName name plug-ins in
 * test output.
 */
#include "BuiltPlugins.h"

#include <fstream>
#include <sstream>

namespace halvo::test
{
namespace
{
std::vector<BuiltPlugin> readList(const char* path)
{
    std::vector<BuiltPlugin> plugins;
    std::ifstream list(path);
    std::string line;
    while (std::getline(list, line))
    {
        std::istringstream fields(line);
        BuiltPlugin plugin;
        std::string id;
        std::string target;
        std::string uri;
        // A line missing any of the six fields is skipped; target and URI are read but dropped,
        // and the last field takes the rest of the line.
        if (std::getline(fields, id, '\t') && std::getline(fields, plugin.name, '\t')
            && std::getline(fields, target, '\t') && std::getline(fields, uri, '\t')
            && std::getline(fields, plugin.vst3Bundle, '\t') && std::getline(fields, plugin.lv2Bundle))
        {
            // std::stoi throws on a non-numeric id.
            plugin.id = std::stoi(id);
            plugins.push_back(plugin);
        }
    }
    return plugins;
}
} // namespace

const std::vector<BuiltPlugin>& builtPlugins()
{
    // An unopenable file gives an empty list, since getline then fails at once.
    static const std::vector<BuiltPlugin> plugins = readList(HALVO_PLUGIN_LIST);
    return plugins;
}

const BuiltPlugin* builtPlugin(int id)
{
    // The pointer returned points into the static list, so it stays valid.
    for (const auto& plugin : builtPlugins())
        if (plugin.id == id)
            return &plugin;
    return nullptr;
}

void PrintTo(const BuiltPlugin& plugin, std::ostream* out)
{
    *out << plugin.name << " (" << plugin.vst3Bundle << ")";
}

std::string productName(const BuiltPlugin& plugin)
{
    return plugin.product().name;
}
} // namespace halvo::test
