#include "dsp/DriftVoice.h"
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
DriftVoice makeLeftVoice()
{
    return {0.83f, 1.7f, 0.0f, 1.3f};
}
DriftVoice makeRightVoice()
{
    return {1.07f, 2.3f, 2.1f, 0.4f};
}

// Read positions of the voice, recovered from a sawtooth of period `period`
// samples that counts 0, 1, 2, ...: a straight line comes out of the cubic
// read unchanged, so the output tells how far behind the newest sample it was
// read. Samples whose read straddles a wrap of the sawtooth are left out (NaN).
std::vector<double> readPositions (DriftVoice& voice, float delay, float deviation, int count, int period)
{
    std::vector<double> positions;

    for (int n = 0; n < count; ++n)
    {
        const auto newest = n % period;
        const auto y = voice.process ((float)newest, delay, deviation);
        const auto wrapNear = newest < period / 2 || n < period;
        positions.push_back (wrapNear ? std::nan ("") : (double)newest - (double)y);
    }

    return positions;
}

struct Extent
{
    double nearest = 1.0e9, farthest = -1.0e9, steepest = 0.0;
};

Extent extentOf (const std::vector<double>& positions)
{
    Extent e;

    for (std::size_t n = 1; n < positions.size(); ++n)
    {
        if (std::isnan (positions[n]))
            continue;

        e.nearest = std::min (e.nearest, positions[n]);
        e.farthest = std::max (e.farthest, positions[n]);

        if (!std::isnan (positions[n - 1]))
            e.steepest = std::max (e.steepest, std::abs (positions[n] - positions[n - 1]));
    }

    return e;
}

constexpr double sampleRate = 44100.0;
const auto fiftyCents = std::exp2 (50.0f / 1200.0f) - 1.0f;

TEST (DriftVoice, DeepEnoughDelayReachesTheFullDeviation)
{
    // 65 % of the deviation from the 0.83 Hz sine and 35 % from the 1.7 Hz one.
    const auto depth = fiftyCents * sampleRate / (2.0 * 3.141592653589793) * (0.65 / 0.83 + 0.35 / 1.7);
    EXPECT_NEAR (depth, 203.4, 0.1);

    auto voice = makeLeftVoice();
    voice.rebuild (sampleRate);
    const auto e = extentOf (readPositions (voice, 300.0f, fiftyCents, (int)(60 * sampleRate), 1024));

    EXPECT_NEAR (e.farthest, 300.0 + depth, 0.1);
    EXPECT_NEAR (e.nearest, 300.0 - depth, 0.1);
    // The steepest sweep is the largest pitch deviation, |1 - ratio| = k.
    EXPECT_NEAR (e.steepest, fiftyCents, 0.01 * fiftyCents);
}

TEST (DriftVoice, DepthIsLimitedToThreeSamplesShortOfTheNewest)
{
    // 50 cents at 3 ms: the 203.4 samples of depth are scaled to 129.3 = DL - 3.
    const auto delay = 3.0f * 0.001f * (float)sampleRate;
    ASSERT_NEAR (delay, 132.3f, 1.0e-4f);

    auto voice = makeLeftVoice();
    voice.rebuild (sampleRate);
    const auto e = extentOf (readPositions (voice, delay, fiftyCents, (int)(60 * sampleRate), 1024));

    EXPECT_GE (e.nearest, 3.0 - 1.0e-3);
    EXPECT_LE (e.nearest, 3.05);
    EXPECT_LE (e.farthest, delay + 129.3 + 1.0e-3);
    EXPECT_GE (e.farthest, delay + 129.3 - 0.05);
}

TEST (DriftVoice, WithoutDeviationIsAPlainDelay)
{
    for (auto voice : {makeLeftVoice(), makeRightVoice()})
    {
        voice.rebuild (48000.0);
        std::vector<float> in;

        for (int n = 0; n < 3000; ++n)
        {
            in.push_back ((float)((n * 7919) % 2001 - 1000)); // integer values: the read is exact
            const auto y = voice.process (in.back(), 864.0f, 0.0f);
            ASSERT_EQ (y, n >= 864 ? in[(std::size_t)n - 864] : 0.0f) << "sample " << n;
        }
    }
}

// Drives a voice the way the processor does, with the deviation rising at a
// short delay until the depth limit takes over, then the delay gliding away.
float drive (DriftVoice& voice, int n, float extraDelay)
{
    const auto x =
        (float)(0.6 * std::sin (0.031 * n) + 0.3 * std::sin (0.173 * n + 1.0) + 0.1 * std::sin (0.9 * n));
    const auto progress = (float)(n % 30000) / 30000.0f;
    const auto cents = 10.0f + 40.0f * progress;
    const auto delay = 132.3f + 4000.0f * std::max (0.0f, progress - 0.75f) + extraDelay;
    return voice.process (x, delay, std::exp2 (cents / 1200.0f) - 1.0f);
}

TEST (DriftVoice, OutputMatchesGoldenAndRepeatsAfterEveryRebuild)
{
    auto left = makeLeftVoice();
    auto right = makeRightVoice();
    std::vector<float> first, again;

    for (auto* out : {&first, &again})
    {
        left.rebuild (sampleRate);
        right.rebuild (sampleRate);

        for (int n = 0; n < 30000; ++n)
        {
            out->push_back (drive (left, n, 0.0f));
            out->push_back (drive (right, n, 17.64f));
        }
    }

    EXPECT_EQ (again, first);

    // Every fourth frame is enough to pin the arithmetic and keeps the file small.
    std::vector<float> stored;

    for (std::size_t i = 0; i < first.size(); i += 8)
    {
        stored.push_back (first[i]);
        stored.push_back (first[i + 1]);
    }

    expectMatchesGolden ("dsp/drift_voices_output", stored);
}

TEST (DriftVoice, OutputDoesNotDependOnHowTheAudioIsSplitIntoBlocks)
{
    // One voice runs straight through; the other in uneven blocks, with a third
    // voice of the same kind running and being rebuilt in between, as the
    // processor's other members would.
    auto straight = makeLeftVoice();
    auto inBlocks = makeLeftVoice();
    auto neighbour = makeLeftVoice();
    straight.rebuild (sampleRate);
    inBlocks.rebuild (sampleRate);

    std::vector<float> expected, actual;
    constexpr int total = 40000;

    for (int n = 0; n < total; ++n)
        expected.push_back (drive (straight, n, 0.0f));

    const int blockSizes[] = {1, 7, 64, 511, 13, 1024, 2, 4096, 333};
    int n = 0;

    for (int block = 0; n < total; ++block)
    {
        const auto end = std::min (total, n + blockSizes[block % 9]);

        for (; n < end; ++n)
            actual.push_back (drive (inBlocks, n, 0.0f));

        neighbour.rebuild (block % 2 == 0 ? 48000.0 : 96000.0);

        for (int m = 0; m < 100; ++m)
            drive (neighbour, m * 31, 400.0f);
    }

    EXPECT_EQ (actual, expected);
}
} // namespace
