#include "dsp/LinearSmoother.h"

#include <gtest/gtest.h>

#include <vector>

// The ramps replace JUCE's linear SmoothedValue in the chain, so they must keep its exact lengths:
// floor (rate * ramp) steps with the single-precision ramp constants widened to double, landing on
// the target at the last step and staying there.
TEST (LinearSmoother, RampsTakeTheirExactNumberOfStepsAndLandOnTheTarget)
{
    struct Case
    {
        double sampleRate;
        float seconds;
        int steps;
    };
    const Case cases[]{{44100.0, 0.05f, 2205}, {44100.0, 0.02f, 881}, {44100.0, 0.03f, 1322},
                       {48000.0, 0.05f, 2400}, {48000.0, 0.02f, 959}, {48000.0, 0.03f, 1439},
                       {192000.0, 0.02f, 3839}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.steps);
        LinearSmoother smoother;
        smoother.reset (c.sampleRate, c.seconds);
        smoother.setCurrentAndTargetValue (0.3f);
        smoother.setTargetValue (0.9f);

        for (int i = 1; i < c.steps; ++i)
            ASSERT_NE (smoother.getNextValue(), 0.9f) << "step " << i;
        EXPECT_EQ (smoother.getNextValue(), 0.9f);

        float rest[8];
        EXPECT_TRUE (smoother.fill (rest, 8)) << "still gliding after the last step";
        EXPECT_EQ (rest[7], 0.9f);
    }
}

// fill must give what the same number of single steps gives, also when a ramp ends inside it.
TEST (LinearSmoother, FillMatchesSingleStepsAcrossTheEndOfARamp)
{
    LinearSmoother stepped, filled;
    for (auto* s : {&stepped, &filled})
    {
        s->reset (44100.0, 0.02f);
        s->setCurrentAndTargetValue (1.0f);
        s->setTargetValue (0.0f);
    }

    std::vector<float> block (64);
    for (int done = 0; done < 1000; done += 64)
    {
        const auto steady = filled.fill (block.data(), 64);
        EXPECT_EQ (steady, done >= 881) << "from sample " << done;
        for (const auto value : block)
            ASSERT_EQ (value, stepped.getNextValue()) << "from sample " << done;
    }
}

// A target within a float epsilon of the current one is ignored, as newer JUCE versions do.
TEST (LinearSmoother, NearlyEqualTargetDoesNotRestartTheRamp)
{
    LinearSmoother smoother;
    smoother.reset (48000.0, 0.05f);
    smoother.setCurrentAndTargetValue (100.0f);
    smoother.setTargetValue (100.00001f);
    EXPECT_EQ (smoother.getNextValue(), 100.0f);
    smoother.setTargetValue (100.1f);
    EXPECT_LT (smoother.getNextValue(), 100.1f);
}
