#include "dsp/DelayLine.h"
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Pushes `count` values from `next` and returns them, oldest first.
template <typename Generator>
std::vector<float> fill (DelayLine& line, int count, Generator next)
{
    std::vector<float> pushed;

    for (int n = 0; n < count; ++n)
    {
        pushed.push_back (next (n));
        line.push (pushed.back());
    }

    return pushed;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

struct SizeCase
{
    double sampleRate;
    double seconds;
    int expectedSize;
};

class DelayLineSize : public testing::TestWithParam<SizeCase>
{
};

TEST_P (DelayLineSize, IsTheSmallestPowerOfTwoHoldingTheDurationPlus16)
{
    const auto c = GetParam();
    DelayLine line;
    line.rebuild (c.sampleRate, c.seconds);
    EXPECT_EQ (line.size(), c.expectedSize);
}

INSTANTIATE_TEST_SUITE_P (
    VoiceAndReflectionLines, DelayLineSize,
    testing::Values (SizeCase{44100.0, 0.2, 16384}, SizeCase{48000.0, 0.2, 16384},
                     SizeCase{88200.0, 0.2, 32768}, SizeCase{96000.0, 0.2, 32768},
                     SizeCase{192000.0, 0.2, 65536}, SizeCase{44100.0, 0.08, 4096},
                     SizeCase{48000.0, 0.08, 4096}, SizeCase{96000.0, 0.08, 8192},
                     // 16 + 0 needs exactly the minimum ring; 16 + 1 needs the next one.
                     SizeCase{44100.0, 0.0, 16}, SizeCase{1.0, 1.0, 32}));

TEST (DelayLine, WholeNumberedReadReturnsTheSampleThatFarBehind)
{
    // Integer-valued samples keep every step of the interpolation exact, so
    // the read must give the pushed value bit for bit at every reachable d.
    DelayLine line;
    line.rebuild (48000.0, 0.2);
    std::mt19937 random (7);
    std::uniform_int_distribution<int> value (-30000, 30000);
    const auto pushed = fill (line, 20000, [&] (int) { return (float)value (random); });

    for (int d = 2; d <= line.size() - 5; ++d)
        ASSERT_EQ (line.read ((float)d), pushed[pushed.size() - 1 - (std::size_t)d]) << "d = " << d;
}

TEST (DelayLine, WholeNumberedReadOfAudioIsWithinRounding)
{
    // With arbitrary float audio the cubic form rounds its intermediate terms,
    // so the sample comes back within a few units in the last place.
    DelayLine line;
    line.rebuild (44100.0, 0.2);
    std::mt19937 random (3);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    const auto pushed = fill (line, 20000, [&] (int) { return value (random); });

    for (int d = 2; d <= line.size() - 5; ++d)
        ASSERT_NEAR (line.read ((float)d), pushed[pushed.size() - 1 - (std::size_t)d], 5.0e-7f)
            << "d = " << d;
}

TEST (DelayLine, FractionalReadFollowsARampBetweenTheRightSamples)
{
    // The interpolator reproduces a straight line, so any mix-up of the four
    // taps or of t and 1 - t shows as a wrong value.
    DelayLine line;
    line.rebuild (44100.0, 0.08);
    fill (line, 5000, [] (int n) { return (float)n * 0.25f; });
    const auto newest = 4999.0f * 0.25f;

    for (const auto d : {2.0f, 2.25f, 7.5f, 100.125f, 1234.75f, 4090.5f, 4091.0f})
        EXPECT_FLOAT_EQ (line.read (d), newest - d * 0.25f) << "d = " << d;
}

TEST (DelayLine, FractionalReadsMatchGolden)
{
    DelayLine line;
    line.rebuild (44100.0, 0.08);
    std::mt19937 random (11);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::uniform_real_distribution<float> delay (2.0f, 4091.0f);
    fill (line, line.size(), [&] (int) { return value (random); });
    std::vector<float> reads;

    for (int n = 0; n < 4000; ++n)
    {
        line.push (value (random));
        reads.push_back (line.read (delay (random)));
    }

    expectMatchesGolden ("dsp/delay_line_reads", reads);
}

TEST (DelayLine, ReadIsClampedInsideTheRing)
{
    DelayLine line;
    line.rebuild (44100.0, 0.08);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    fill (line, 10000, [&] (int) { return value (random); });

    const auto nearest = line.read (2.0f);
    const auto farthest = line.read ((float)(line.size() - 5));
    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto d : {1.999f, 0.0f, -0.5f, -3.0f, -1.0e9f, -3.0e38f, -inf, std::nanf ("")})
        EXPECT_EQ (bitsOf (line.read (d)), bitsOf (nearest)) << "d = " << d;

    for (const auto d : {(float)line.size() - 4.999f, (float)line.size(), 1.0e9f, 3.0e38f, inf})
        EXPECT_EQ (bitsOf (line.read (d)), bitsOf (farthest)) << "d = " << d;
}

TEST (DelayLine, RebuildClearsTheRingAndRestartsTheWritePosition)
{
    DelayLine used, fresh;
    used.rebuild (44100.0, 0.2);
    fill (used, 12345, [] (int n) { return 1.0f + (float)n; });
    used.rebuild (44100.0, 0.2);
    fresh.rebuild (44100.0, 0.2);

    for (int n = 0; n < 300; ++n)
    {
        used.push ((float)n);
        fresh.push ((float)n);
        ASSERT_EQ (bitsOf (used.read (200.5f)), bitsOf (fresh.read (200.5f))) << "sample " << n;
    }

    EXPECT_EQ (used.read ((float)(used.size() - 5)), 0.0f);
}
} // namespace
