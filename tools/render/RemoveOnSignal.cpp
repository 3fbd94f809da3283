#include "RemoveOnSignal.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace halvo::render
{
namespace
{
// The path, copied before the handlers go in: a handler may only call functions that are safe in a signal.
char path[4096];
constexpr int endingSignals[] = { SIGINT, SIGTERM, SIGABRT,
#if !defined(_WIN32)
                                  SIGHUP, SIGQUIT
#endif
};
using Handler = void (*)(int);
Handler previous[std::size(endingSignals)];

extern "C" void removeThenEnd(int signal)
{
#if defined(_WIN32)
    std::remove(path);
#else
    ::unlink(path);
#endif
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

RemoveOnSignal::RemoveOnSignal(const juce::File& file)
{
    const juce::String full = file.getFullPathName();
    // A path too long to copy whole is left to the ordinary clean-up: a cut path could name another file.
    if (full.getNumBytesAsUTF8() >= sizeof(path))
        return;
    std::strcpy(path, full.toRawUTF8());
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        previous[i] = std::signal(endingSignals[i], removeThenEnd);
}

RemoveOnSignal::~RemoveOnSignal()
{
    if (path[0] == '\0')
        return;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        std::signal(endingSignals[i], previous[i] == SIG_ERR ? SIG_DFL : previous[i]);
    path[0] = '\0';
}
} // namespace halvo::render
