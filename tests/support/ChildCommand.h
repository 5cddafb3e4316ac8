#pragma once

#include <juce_core/juce_core.h>

// A command run as a child process the way a user runs it: its exit code (-1 when it could not
// start) and its standard output and error together. It may run for a minute at most.
struct CommandRun
{
    int exitCode;
    juce::String output;
};

CommandRun runCommand (const juce::StringArray& command);
