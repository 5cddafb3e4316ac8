/*
 * Checks which channel layouts the processor takes and what it tells a host about itself. A table
 * of input and output pairs goes through isBusesLayoutSupported, layouts that lack buses are tried
 * separately, and one test changes the buses of a live processor to see that a refused change
 * leaves the old layout standing.
 */
#include "plugin/OstraneZirelProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set input;
    Set output;
    bool accepted;
};

// Acceptance depends on the kind of channel set and not only on the channel count: two discrete
// channels are as many as stereo, yet they are refused on either side.
const LayoutCase layoutCases[]{
    {"mono in, stereo out", Set::mono(), Set::stereo(), true},
    {"stereo in, stereo out", Set::stereo(), Set::stereo(), true},
    {"disabled in, stereo out", Set::disabled(), Set::stereo(), false},
    {"stereo in, mono out", Set::stereo(), Set::mono(), false},
    {"stereo in, 5.1 out", Set::stereo(), Set::create5point1(), false},
    {"stereo in, disabled out", Set::stereo(), Set::disabled(), false},
    {"LCR in, stereo out", Set::createLCR(), Set::stereo(), false},
    {"two discrete in, stereo out", Set::discreteChannels (2), Set::stereo(), false},
    {"stereo in, two discrete out", Set::stereo(), Set::discreteChannels (2), false},
};
} // namespace

TEST (BusLayout, AcceptsOnlyMonoOrStereoIntoStereo)
{
    OstraneZirelProcessor processor;

    for (const auto& c : layoutCases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.name;
    }
}

TEST (BusLayout, LayoutWithoutBusesIsRefused)
{
    OstraneZirelProcessor processor;
    // Empty braces make a layout with no buses at all, so the processor has to answer without a
    // first bus to look at.
    EXPECT_FALSE (processor.isBusesLayoutSupported ({}));

    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.isBusesLayoutSupported (outputOnly));
}

TEST (BusLayout, MonoInputCanBeApplied)
{
    OstraneZirelProcessor processor;
    EXPECT_TRUE (processor.setChannelLayoutOfBus (true, 0, Set::mono()));
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 1);
    // The first argument selects the input side when true and the output side when false. The
    // refused mono output must leave the stereo one in place, hence the 2 below.
    EXPECT_FALSE (processor.setChannelLayoutOfBus (false, 0, Set::mono()));
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (Identity, ProcessorAnswersTheHostsQuestions)
{
    OstraneZirelProcessor processor;
    EXPECT_EQ (processor.getName(), "Ostrane Zirel");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.2);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (1), "");
    EXPECT_EQ (processor.getProgramName (-1), "");
    // Selecting any index, in range or not, must leave program 0 current.
    for (const auto index : {-5, 0, 1, 7})
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
    }
}
