/*
 * Runs whole signals through the processor and compares the output with a reference: the input
 * itself, a computed gain, or a second instance set up differently. A test sets its parameters on
 * a ProcessorRig, prepares it, and then processes the buffers in place, usually through run().
 * Many comparisons are exact to the bit, so even a harmless reordering of float arithmetic in one
 * path can fail them. The rest allow 1e-6 for rounding, or check only broad limits.
 */
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int changeAt = 512;
// Has to stay well above changeAt plus the longest ramp, 512 + 2205, or no settled samples would
// be left to compare.
constexpr int totalLength = 6000;

struct Signal
{
    std::vector<float> left, right;
};

// The two sides differ in level and in the last argument, so a test can notice when channels are
// swapped, copied or summed.
Signal voice (int length = totalLength)
{
    return {makeVoiceSignal (length, 44100.0, 0.5f, 0), makeVoiceSignal (length, 44100.0, 0.4f, 1)};
}

// Takes the signal by value because the rig overwrites its buffers; the caller's input stays
// intact for later comparison. The rig keeps its state, so a second run continues from the first.
Signal run (ProcessorRig& rig, Signal s)
{
    rig.process (s.left, s.right);
    return s;
}
} // namespace

// Parameters that act after the copies' state: once the ramp has run, a change must sound exactly
// like an instance that had the new value all along.
TEST (Pipeline, RampsReachTheTargetInTheirExactNumberOfSteps)
{
    struct RampCase
    {
        const char* id;
        float from, to;
        // Samples from the change to the target, counting the first sample of the new block as
        // step 1. At 44100 Hz, 2205 steps are 50 ms.
        int steps;
    };
    const RampCase cases[]{
        {"spread", 55.0f, 100.0f, 2205},   {"mix", 50.0f, 90.0f, 2205},    {"space", 20.0f, 80.0f, 2205},
        {"outputTrim", 0.0f, -6.0f, 2205}, {"monoCheck", 0.0f, 1.0f, 881}, {"bypass", 0.0f, 1.0f, 881},
        {"bypass", 1.0f, 0.0f, 881},
    };

    const auto input = voice();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);

        ProcessorRig changed, reference;
        changed.set (c.id, c.from);
        reference.set (c.id, c.to);
        changed.prepare();
        reference.prepare();

        auto a = input;
        // Both calls work on the same buffers, so the output on either side of the change ends up
        // in one continuous signal.
        changed.process (a.left, a.right, 0, changeAt);
        changed.set (c.id, c.to);
        changed.process (a.left, a.right, changeAt, totalLength - changeAt);

        const auto b = run (reference, input);

        // The first sample of the new block is the ramp's first step.
        const auto settled = (size_t)(changeAt + c.steps - 1);
        // Pins the ramp length from below: one sample earlier the output must still differ. With
        // 2205 steps, settled is 512 + 2205 - 1 = 2716, so sample 2715 differs and 2716 onwards is
        // identical.
        EXPECT_NE (a.left[settled - 1], b.left[settled - 1]);
        for (auto i = settled; i < a.left.size(); ++i)
        {
            ASSERT_EQ (a.left[i], b.left[i]) << "sample " << i;
            ASSERT_EQ (a.right[i], b.right[i]) << "sample " << i;
        }
    }
}

TEST (Pipeline, BypassReturnsTheInputAfterItsRamp)
{
    ProcessorRig rig;
    rig.set ("bypass", 1.0f);
    // A trim of 12 dB would make the output almost four times as large, so any of it leaking past
    // the bypass is obvious. Bypass is set before prepare, and the comparison starts at sample 0.
    rig.set ("outputTrim", 12.0f);
    rig.prepare();

    const auto input = voice();
    const auto out = run (rig, input);

    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_NEAR (out.left[i], input.left[i], 1e-6f) << i;
        ASSERT_NEAR (out.right[i], input.right[i], 1e-6f) << i;
    }
}

TEST (Pipeline, MonoCheckSumsBothSides)
{
    ProcessorRig rig, stereo;
    rig.set ("monoCheck", 1.0f);
    for (auto* r : {&rig, &stereo})
    {
        r->set ("outputTrim", -6.0f);
        r->prepare();
    }

    const auto input = voice();
    const auto out = run (rig, input);
    const auto reference = run (stereo, input);

    auto differs = false;
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_NEAR (out.left[i], out.right[i], 1e-6f) << i;
        // The sum is halved, so sides of 0.4 and 0.2 both become 0.3. Both rigs have the same
        // trim, which therefore cancels out of the comparison.
        ASSERT_NEAR (out.left[i], (reference.left[i] + reference.right[i]) * 0.5f, 1e-6f) << i;
        // Guards against an empty pass: if the stereo reference were already mono, the checks
        // above would hold even without a mono sum.
        differs = differs || std::abs (reference.left[i] - reference.right[i]) > 1e-3f;
    }
    EXPECT_TRUE (differs) << "the stereo output should not be mono to begin with";
}

TEST (Pipeline, TrimScalesTheDrySignalExactly)
{
    // With no copies and no ambience the chain is the dry input, so the trim is the only gain.
    struct TrimCase
    {
        float db;
        float gain;
    };
    // The gain is 10^(dB / 20), so -6 dB gives 10^-0.3, about 0.501. The comparison below is
    // exact, which means the muted copies and ambience must add nothing at all.
    const TrimCase cases[]{{0.0f, 1.0f},
                           {-6.0f, std::pow (10.0f, -0.3f)},
                           {12.0f, std::pow (10.0f, 0.6f)},
                           {-24.0f, std::pow (10.0f, -1.2f)}};

    const auto input = voice();

    for (const auto& c : cases)
    {
        ProcessorRig rig;
        rig.set ("mix", 0.0f);
        rig.set ("space", 0.0f);
        rig.set ("outputTrim", c.db);
        rig.prepare();

        const auto out = run (rig, input);
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_EQ (out.left[i], input.left[i] * c.gain) << c.db << " dB, sample " << i;
            ASSERT_EQ (out.right[i], input.right[i] * c.gain) << c.db << " dB, sample " << i;
        }
    }
}

TEST (Pipeline, OneChannelBufferGetsTheLeftResultOfAMonoInput)
{
    const auto mono = makeVoiceSignal (totalLength, 44100.0);

    ProcessorRig single, stereo;
    single.prepare();
    stereo.prepare();

    auto channel = mono;
    juce::MidiBuffer midi;
    for (int start = 0; start < totalLength; start += 512)
    {
        // The buffer refers to this memory without copying it, so each block's result lands
        // directly in channel. The last block has only 368 samples, as 6000 = 11 * 512 + 368.
        float* channels[]{channel.data() + start};
        juce::AudioBuffer<float> buffer (channels, 1, std::min (512, totalLength - start));
        single.processor.processBlock (buffer, midi);
    }

    auto left = mono, right = mono;
    stereo.process (left, right);

    EXPECT_EQ (channel, left);
}

TEST (Pipeline, MonoInputBusCopiesTheLeftChannelFirst)
{
    ProcessorRig rig;
    ASSERT_TRUE (rig.processor.setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::mono()));
    rig.set ("bypass", 1.0f);
    rig.prepare();

    // The right side carries a different voice, so finding the left input on both outputs proves
    // that the right one was overwritten. Bypass keeps the effect itself out of the comparison.
    const auto input = voice();
    const auto out = run (rig, input);

    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_NEAR (out.left[i], input.left[i], 1e-6f) << i;
        ASSERT_NEAR (out.right[i], input.left[i], 1e-6f) << i;
    }
}

TEST (Pipeline, EmptyBlocksChangeNothing)
{
    ProcessorRig rig;
    rig.prepare();

    auto input = voice (2048);
    // Plays real signal first, so the meter readings taken next come from audio that an empty
    // block must not wipe out.
    run (rig, input);

    const auto peak = rig.processor.outputPeakDb.load();
    const auto correlation = rig.processor.correlation.load();
    const auto drop = rig.processor.monoDropDb.load();

    juce::MidiBuffer midi;
    float sample = 0.25f;
    float* channels[]{&sample, &sample};
    // Channels without samples, neither of the two, and a sample count without channels: none may
    // touch the sample or the meters.
    for (const auto& [numChannels, numSamples] : {std::pair{2, 0}, std::pair{0, 0}, std::pair{0, 1}})
    {
        juce::AudioBuffer<float> buffer (channels, numChannels, numSamples);
        rig.processor.processBlock (buffer, midi);
    }

    EXPECT_EQ (sample, 0.25f);
    EXPECT_EQ (rig.processor.outputPeakDb.load(), peak);
    EXPECT_EQ (rig.processor.correlation.load(), correlation);
    EXPECT_EQ (rig.processor.monoDropDb.load(), drop);
}

TEST (Pipeline, ChannelsPastTheSecondAreUntouched)
{
    ProcessorRig rig;
    rig.prepare();

    const auto input = voice (1024);
    auto c2 = makeVoiceSignal (1024, 44100.0, 0.3f, 2);
    auto c3 = makeVoiceSignal (1024, 44100.0, 0.3f, 3);
    const auto c2Before = c2, c3Before = c3;
    auto l = input.left, r = input.right;

    float* channels[]{l.data(), r.data(), c2.data(), c3.data()};
    juce::AudioBuffer<float> buffer (channels, 4, 1024);
    juce::MidiBuffer midi;
    rig.processor.processBlock (buffer, midi);

    EXPECT_EQ (c2, c2Before);
    EXPECT_EQ (c3, c3Before);
    // Shows that the block really was processed; otherwise the untouched extra channels would
    // prove nothing.
    EXPECT_NE (l, input.left);
}

TEST (Pipeline, FirstBlockAfterPrepareDesignsTheFiltersForTheNewRate)
{
    // A reprepared instance must sound exactly like a fresh one at the new rate, filters included.
    const auto input = voice (4096);

    ProcessorRig moved (44100.0), fresh (96000.0);
    moved.prepare();
    run (moved, input);
    moved.sampleRate = 96000.0;
    moved.prepare();
    fresh.prepare();

    // Exact equality also requires the second prepare to clear whatever the first run left in
    // delays, filters and ramps. The input is the same at both rates, since only the two instances
    // are compared.
    EXPECT_EQ (run (moved, input).left, run (fresh, input).left);
}

TEST (Pipeline, OutputDoesNotDependOnHowTheHostSplitsBlocks)
{
    const auto input = voice (8192);

    // One block for everything, an odd size that does not divide 8192 (24 * 333 leaves 200), and
    // single samples. Any state advanced once per block instead of by sample position would make
    // the outputs differ.
    ProcessorRig whole (44100.0, 8192), odd (44100.0, 333), tiny (44100.0, 1);
    for (auto* rig : {&whole, &odd, &tiny})
        rig->prepare();

    const auto reference = run (whole, input);
    for (auto* rig : {&odd, &tiny})
    {
        const auto out = run (*rig, input);
        EXPECT_EQ (out.left, reference.left) << rig->blockSize;
        EXPECT_EQ (out.right, reference.right) << rig->blockSize;
    }
}

TEST (Pipeline, DefaultChainOnAVoiceIsFiniteAndSane)
{
    for (const auto rate : {44100.0, 48000.0, 96000.0})
    {
        ProcessorRig rig (rate);
        rig.prepare();

        // Both sides get the same signal, which is fully correlated, so a reading below 0.999 at
        // the end must come from the processing.
        Signal s{makeVoiceSignal ((int)rate * 2, rate, 0.5f, 0),
                 makeVoiceSignal ((int)rate * 2, rate, 0.5f, 0)};
        const auto inPeak = *std::max_element (s.left.begin(), s.left.end());
        const auto out = run (rig, s);

        EXPECT_TRUE (allFinite (out.left) && allFinite (out.right)) << rate;
        EXPECT_FALSE (hasSubnormal (out.left) || hasSubnormal (out.right)) << rate;

        float peak = 0.0f;
        for (size_t i = 0; i < out.left.size(); ++i)
            peak = std::max ({peak, std::abs (out.left[i]), std::abs (out.right[i])});
        EXPECT_GT (peak, inPeak * 0.5f) << rate;
        EXPECT_LT (peak, inPeak * 2.0f) << rate;
        EXPECT_LT (rig.processor.correlation.load(), 0.999f) << "the double should widen the image";
    }
}
