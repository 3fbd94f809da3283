#include "Command.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    if (arguments.isEmpty() || arguments.contains("--help"))
    {
        std::cout
            << "usage: halvo-render --list\n"
               "       halvo-render --product N|NAME --list\n"
               "       halvo-render --product N|NAME [--set id=value ...] [--preset file.halvopreset] [--ir file.wav]\n"
               "                    [--bypass] [--tail seconds|auto] [--rate R] [--block B] [--midi file.mid]\n"
               "                    [--length seconds] [--format wav24|wav32f|flac24] [--quiet] [input] output\n"
               "A preset is applied first; --set and --bypass then change it, whatever their order.\n";
        return arguments.isEmpty() ? 2 : 0;
    }
    // The processor's parameters use JUCE's timers and messages: without this, every run ends in assertions.
    const juce::ScopedJuceInitialiser_GUI gui;
    return halvo::render::runCommand(arguments, std::cout, std::cerr);
}
