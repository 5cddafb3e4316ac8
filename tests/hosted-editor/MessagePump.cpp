#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The loop body of MessageManager::runDispatchLoopUntil, which console builds of JUCE leave out
// (JUCE_MODAL_LOOPS_PERMITTED is 0).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

void MessagePump::runFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
