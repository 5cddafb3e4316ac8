/*
 * Captures both output streams and reads them to the end before waiting, so a child that prints a
 * lot cannot block on a full pipe.
 */
#include "ChildCommand.h"

CommandRun runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {-1, "could not start " + command[0]};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return {(int)process.getExitCode(), output};
}
