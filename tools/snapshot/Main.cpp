#include "Snapshot.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    if (arguments.isEmpty() || arguments.contains("--help"))
    {
        std::cout << "usage: halvo-snapshot --product N|NAME [--width W] [--set id=value ...]\n"
                     "                      [--input-db dB] [--output-db dB] [--reduction-db dB]\n"
                     "                      [--analyser-tone Hz [--analyser-db dB]] output.png\n";
        return arguments.isEmpty() ? 2 : 0;
    }
    const juce::ScopedJuceInitialiser_GUI gui;
    return halvo::snapshot::runCommand(arguments, std::cout, std::cerr);
}
