#pragma once

// Runs the message loop of a test host that has no JUCE application loop of its own.
namespace MessagePump
{
// Dispatches the thread's messages (timers, repaints, window events) for this long.
void runFor (int milliseconds);
} // namespace MessagePump
