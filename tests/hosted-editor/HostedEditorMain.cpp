#include "XScreen.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// A console host under a virtual display: X errors must not end the process, and the framework is
// initialised once, on this thread, which becomes the message thread.
int main (int argc, char** argv)
{
    XScreen::ignoreProtocolErrors();
    ::testing::InitGoogleTest (&argc, argv);

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
