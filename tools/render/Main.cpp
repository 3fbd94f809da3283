#include "Command.h"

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
               "                    [--length seconds] [--format wav24|wav32f|flac24] [--quiet] [input] output\n";
        return arguments.isEmpty() ? 2 : 0;
    }
    return halvo::render::runCommand(arguments, std::cout, std::cerr);
}
