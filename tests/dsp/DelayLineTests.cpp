#include "dsp/DelayLine.h"
#include "dsp/reference/DelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Pushes `count` values from `next` in runs of at most `run` and returns them, oldest first.
template <typename Generator>
std::vector<float> fill (DelayLine& line, int count, Generator next, int run = DelayLine::maxRun)
{
    std::vector<float> pushed;

    for (int n = 0; n < count; ++n)
        pushed.push_back (next (n));

    for (int done = 0; done < count; done += run)
        line.push (pushed.data() + done, std::min (run, count - done));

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
    // Integer-valued samples keep every step of the interpolation exact, so the read must give the
    // pushed value bit for bit at every reachable d.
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
    // With arbitrary float audio the cubic form rounds its intermediate terms, so the sample comes
    // back within a few units in the last place.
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
    // The interpolator reproduces a straight line, so any mix-up of the four samples or of t and
    // 1 - t shows as a wrong value; `back` reads as the line stood that many pushes ago.
    DelayLine line;
    line.rebuild (44100.0, 0.08);
    fill (line, 5000, [] (int n) { return (float)n * 0.25f; });
    const auto newest = 4999.0f * 0.25f;

    for (const auto back : {0, 1, 37})
        for (const auto d : {2.0f, 2.25f, 7.5f, 100.125f, 1234.75f, 4090.5f, 4091.0f})
            EXPECT_FLOAT_EQ (line.read (d, back), newest - ((float)back + d) * 0.25f) << "d = " << d;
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
        const auto x = (float)n;
        used.push (&x, 1);
        fresh.push (&x, 1);
        ASSERT_EQ (bitsOf (used.read (200.5f)), bitsOf (fresh.read (200.5f))) << "sample " << n;
    }

    EXPECT_EQ (used.read ((float)(used.size() - 5)), 0.0f);
}

// The run reads give, bit for bit, what the plain line gives one sample at a time: a read of each
// sample's position right after it was pushed. Runs of every length the lanes can split, positions
// that glide slowly (four reads of neighbouring rows, the usual case) and positions that jump about,
// across the whole ring, around its end and beyond it at both ends. The fixed taps are summed with
// weights worked out once, so their sums stay within a few units in the last place of the plain
// line's reads added in tap order.
TEST (DelayLine, RunReadsAndTapsFollowThePlainLinesReadsOfEachSample)
{
    constexpr double sampleRate = 48000.0;
    const DelayLine::Taps taps{233.73f, 427.77f, 2.0f, 930.51f, 3000.0f, 1644.93f};
    const DelayLine::Taps gains{0.55f, -0.42f, 0.34f, -0.26f, 0.2f, -0.15f};

    DelayLine line;
    reference::DelayLine plain;
    line.rebuild (sampleRate, 0.08);
    plain.rebuild (sampleRate, 0.08);

    std::mt19937 random (13);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::uniform_real_distribution<float> position (-10.0f, 4200.0f);
    const int runs[] = {1, 3, 4, 5, 64, 7, 8, 63, 2, 64, 64, 11};
    auto glide = 1.5f;
    auto largestTapError = 0.0f;

    for (int round = 0; round < 1200; ++round)
    {
        const auto n = runs[round % 12];
        const auto jumping = (round / 12) % 2 == 0;
        std::vector<float> x ((size_t)n), positions ((size_t)n), reads ((size_t)n), sums ((size_t)n);
        for (int j = 0; j < n; ++j)
        {
            x[(size_t)j] = value (random);
            glide = glide > 4100.0f ? 1.5f : glide + 0.3f;
            positions[(size_t)j] = !jumping ? glide : j % 9 == 8 ? std::nanf ("") : position (random);
        }

        line.push (x.data(), n);
        line.readRun (positions.data(), n, reads.data());
        line.readTaps (taps, gains, n, sums.data());

        for (int j = 0; j < n; ++j)
        {
            plain.push (x[(size_t)j]);
            ASSERT_EQ (bitsOf (reads[(size_t)j]), bitsOf (plain.read (positions[(size_t)j])))
                << "round " << round << ", sample " << j << ", position " << positions[(size_t)j];

            auto sum = 0.0f;
            for (size_t k = 0; k < taps.size(); ++k)
                sum = plain.read (taps[k]) * gains[k] + sum;
            largestTapError = std::max (largestTapError, std::abs (sums[(size_t)j] - sum));
        }
    }

    // Sums reach about 1.9 here, where a unit in the last place is 1.2e-7.
    EXPECT_LE (largestTapError, 6.0e-7f);
}
} // namespace
