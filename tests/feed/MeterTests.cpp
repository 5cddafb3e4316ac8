/*
 * Checks the peak, correlation and mono drop that the processor publishes as atomics after
 * processing. The helpers build a left and right signal whose levels and relation are known, a rig
 * runs it through the processor, and the test then loads the values. Most tests use a bypassed
 * rig, so the expected figures follow from the input alone. Correlation and mono drop come from
 * decaying averages and need a long signal, whereas the peak belongs to the last block.
 */
#include "feed/BypassedRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double rate = 44100.0;
constexpr int twoSeconds = 2 * 44100;

// Both vectors must have the same length, since the generators loop over the size of left and
// index right with it.
struct Stereo
{
    std::vector<float> left, right;
};

// The right side is a scaled copy of the left, so rightGain sets the relation: 1 gives identical
// sides, -1 cancels in mono and 0 silences the right. The phase is computed in double to stay
// accurate over long signals.
Stereo sine (int length, float level, float rightGain)
{
    Stereo s{std::vector<float> ((size_t)length), std::vector<float> ((size_t)length)};
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        s.left[i] = level * (float)std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double)i / rate);
        s.right[i] = rightGain * s.left[i];
    }
    return s;
}

// Two different fixed seeds keep the sides unrelated and the run repeatable. nextFloat gives 0 up
// to but not including 1, which is mapped to -level up to level.
Stereo independentNoise (int length, float level)
{
    Stereo s{std::vector<float> ((size_t)length), std::vector<float> ((size_t)length)};
    juce::Random leftSource (17), rightSource (4711);
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        s.left[i] = level * (2.0f * leftSource.nextFloat() - 1.0f);
        s.right[i] = level * (2.0f * rightSource.nextFloat() - 1.0f);
    }
    return s;
}

Stereo silence (int length)
{
    return {std::vector<float> ((size_t)length), std::vector<float> ((size_t)length)};
}

// One block of quieter signal with a single sample at the peak, so the peak is known exactly.
Stereo blockPeakingAt (float peak, bool onRight)
{
    // The sine stays at a quarter of the peak on both sides: for a peak of 2 nothing else exceeds
    // 0.5, so sample 300 decides the reading.
    auto s = sine (512, 0.25f * std::abs (peak), -1.0f);
    (onRight ? s.right : s.left)[300] = peak;
    return s;
}

float meterPeak (OstraneZirelProcessor& p)
{
    return p.outputPeakDb.load();
}
} // namespace

TEST (Meters, CorrelationAndMonoDropFollowTheTwoChannels)
{
    struct MeterCase
    {
        const char* name;
        // Called inside the loop, so each case's two seconds of samples exist only while that case
        // runs.
        std::function<Stereo()> input;
        // Noise averaged over a finite time only comes near zero, hence its much wider tolerance.
        float correlation, correlationTolerance;
        // Mono power relative to the power of both sides, in dB. With the right side silent it is
        // 1 / (2 * 1) = 0.5, or -3.0103 dB; an inverted pair leaves no mono power and reads the
        // -60 floor.
        float monoDropDb, monoDropTolerance;
    };
    const MeterCase cases[]{
        {"same sine on both sides", [] { return sine (twoSeconds, 1.0f, 1.0f); }, 1.0f, 1e-6f, 0.0f, 1e-4f},
        {"right side inverted", [] { return sine (twoSeconds, 1.0f, -1.0f); }, -1.0f, 1e-4f, -60.0f, 1e-3f},
        {"independent noise", [] { return independentNoise (twoSeconds, 0.7f); }, 0.0f, 0.03f, -3.0103f,
         0.1f},
        {"right side silent", [] { return sine (twoSeconds, 1.0f, 0.0f); }, 0.0f, 1e-6f, -3.0103f, 1e-3f},
        // (1 + 0.25 + 2 * 0.5) / (2 * 1.25): the mono drop weighs levels, the correlation does not.
        {"right side at half level", [] { return sine (twoSeconds, 1.0f, 0.5f); }, 1.0f, 1e-4f, -0.4576f,
         1e-3f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new rig per case, so the averages of one signal cannot leak into the next.
        BypassedRig rig;
        auto s = c.input();
        rig.process (s.left, s.right);

        EXPECT_NEAR (rig.processor.correlation.load(), c.correlation, c.correlationTolerance);
        EXPECT_NEAR (rig.processor.monoDropDb.load(), c.monoDropDb, c.monoDropTolerance);
    }
}

TEST (Meters, PeakIsTheLargestSampleOfTheLastBlockOnly)
{
    struct PeakCase
    {
        float peak;
        bool onRight;
        // 20 * log10 of the magnitude, so -0.5 reads the same -6.0206 as 0.5.
        float expectedDb;
    };
    const PeakCase cases[]{
        {0.5f, false, -6.0206f},   {-0.5f, true, -6.0206f},
        {1.0f, true, 0.0f},        {2.0f, false, 6.0206f}, // above full scale is shown as it is
        {1.0e-6f, false, -100.0f},                         // −120 dB lies below the floor
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        BypassedRig rig;

        // A louder block first: the next block's value must not hold on to it.
        auto loud = sine (512, 4.0f, 1.0f);
        rig.process (loud.left, loud.right);
        // An amplitude of 4 is about 12.04 dB, and the sampled sine may fall slightly short.
        // Without this check the case could pass although the loud block never registered.
        ASSERT_GT (meterPeak (rig.processor), 11.0f);

        auto s = blockPeakingAt (c.peak, c.onRight);
        rig.process (s.left, s.right);
        EXPECT_NEAR (meterPeak (rig.processor), c.expectedDb, 1e-4f);
    }
}

TEST (Meters, ReadTheFinalOutputAfterMonoCheckTrimAndBypass)
{
    struct TapCase
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        float rightGain;
        // The 0.5 peak is -6.0206 dB; a trim of -12 makes it -18.0206, and bypass leaves it
        // untouched. In mono an inverted pair sums to zero and reads the -100 floor.
        float expectedPeakDb;
    };
    // Without copies and ambience the processed signal is the dry input, so each stage's effect is known.
    const TapCase cases[]{
        {"trim", {{"mix", 0.0f}, {"space", 0.0f}, {"outputTrim", -12.0f}}, 1.0f, -18.0206f},
        {"trim bypassed",
         {{"mix", 0.0f}, {"space", 0.0f}, {"outputTrim", -12.0f}, {"bypass", 1.0f}},
         1.0f,
         -6.0206f},
        {"mono check of an inverted pair",
         {{"mix", 0.0f}, {"space", 0.0f}, {"monoCheck", 1.0f}},
         -1.0f,
         -100.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The plain rig, because bypass is itself one of the settings under test.
        ProcessorRig rig;
        for (const auto& [id, value] : c.settings)
            rig.set (id, value);
        rig.prepare();

        // The sine alone falls just short of its amplitude; the last block holds the exact peak.
        auto s = sine (4096, 0.5f, c.rightGain);
        // The peak covers the last block alone, so the exact sample sits near the end of the 4096.
        s.left[4000] = 0.5f;
        s.right[4000] = 0.5f * c.rightGain;
        rig.process (s.left, s.right);

        EXPECT_NEAR (meterPeak (rig.processor), c.expectedPeakDb, 1e-4f);
    }
}

TEST (Meters, SilenceGivesTheNeutralValuesOnceTheAveragesHaveDecayed)
{
    BypassedRig rig;
    // An inverted pair drives the correlation to -1, far from the neutral 1 expected at the end.
    auto inverted = sine ((int)rate, 1.0f, -1.0f);
    rig.process (inverted.left, inverted.right);

    auto quiet = silence ((int)rate);
    // The last two arguments are start and length: one short silent piece already drops the peak
    // to its floor, while the averages still hold the old signal.
    rig.process (quiet.left, quiet.right, 0, 512);
    EXPECT_EQ (meterPeak (rig.processor), -100.0f);

    // Both averages decay alike, so their ratio holds until the power falls below the threshold.
    rig.process (quiet.left, quiet.right, 512, (int)rate - 512);
    EXPECT_NEAR (rig.processor.correlation.load(), -1.0f, 1e-4f);

    for (int second = 0; second < 10; ++second)
        rig.process (quiet.left, quiet.right);

    // Compared exactly, because below the threshold fixed neutral values replace the ratio.
    EXPECT_EQ (rig.processor.correlation.load(), 1.0f);
    EXPECT_EQ (rig.processor.monoDropDb.load(), 0.0f);
    EXPECT_EQ (meterPeak (rig.processor), -100.0f);
}

TEST (Meters, OnlyAProcessedSamplePublishesValues)
{
    struct Action
    {
        const char* name;
        std::function<void (OstraneZirelProcessor&)> run;
    };
    const Action actions[]{
        {"block of no samples",
         [] (OstraneZirelProcessor& p)
         {
             juce::AudioBuffer<float> buffer (2, 0);
             juce::MidiBuffer midi;
             p.processBlock (buffer, midi);
         }},
        {"buffer of no channels",
         [] (OstraneZirelProcessor& p)
         {
             juce::AudioBuffer<float> buffer (0, 512);
             juce::MidiBuffer midi;
             p.processBlock (buffer, midi);
         }},
        {"prepareToPlay", [] (OstraneZirelProcessor& p) { p.prepareToPlay (48000.0, 256); }},
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        BypassedRig rig;
        auto s = sine (512, 0.5f, -1.0f);
        rig.process (s.left, s.right);

        // Values no block could produce, so any store shows.
        rig.processor.outputPeakDb = 123.0f;
        rig.processor.correlation = 0.25f;
        rig.processor.monoDropDb = -7.0f;
        ScopeFrame frames[OstraneZirelProcessor::scopeReadMax];
        // 512 samples give 128 frames at one in four. This read also empties the scope, so a later
        // count of 0 proves that the action added nothing.
        ASSERT_EQ (rig.processor.readScopeFrames (frames), 128);

        action.run (rig.processor);

        EXPECT_EQ (meterPeak (rig.processor), 123.0f);
        EXPECT_EQ (rig.processor.correlation.load(), 0.25f);
        EXPECT_EQ (rig.processor.monoDropDb.load(), -7.0f);
        EXPECT_EQ (rig.processor.readScopeFrames (frames), 0);
    }
}
