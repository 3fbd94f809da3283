#pragma once

#include <juce_core/juce_core.h>

namespace halvo::render
{
// While it lives, a signal that ends the program (interrupt, terminate, hang-up, quit, abort) first deletes the
// file, then ends the program as that signal would have: a render stopped from outside leaves no partial file.
// One file at a time, for the whole process.
class RemoveOnSignal
{
public:
    explicit RemoveOnSignal(const juce::File& file);
    ~RemoveOnSignal();

    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;
};
} // namespace halvo::render
