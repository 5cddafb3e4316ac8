#include "dsp/DriftVoice.h"
#include "dsp/reference/DriftVoice.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
const auto fiftyCents = std::exp2 (50.0f / 1200.0f) - 1.0f;

// A drift voice on a line of its own, played in runs of the given lengths (cycled), as the chain
// plays it; heard (n) false skips the run that starts at n, whose output is left NaN.
template <typename Heard>
std::vector<float> play (DriftVoice& voice, const std::vector<float>& input, const std::vector<float>& delays,
                         const std::vector<float>& deviations, std::vector<int> runs, Heard heard)
{
    DelayLine line;
    line.rebuild (sampleRate, 0.2);
    std::vector<float> out (input.size());

    for (std::size_t done = 0, r = 0; done < input.size(); ++r)
    {
        const auto n = std::min<std::size_t> ((std::size_t)runs[r % runs.size()], input.size() - done);
        const auto holdsStill = [&] (const std::vector<float>& values)
        {
            return std::all_of (values.begin() + (long)done, values.begin() + (long)(done + n),
                                [&] (float v) { return v == values[done]; });
        };

        line.push (input.data() + done, (int)n);
        if (heard (done))
            voice.process (line, delays.data() + done, deviations.data() + done, (int)n,
                           holdsStill (delays) && holdsStill (deviations), out.data() + done);
        else
        {
            voice.skip ((int)n);
            std::fill_n (out.begin() + (long)done, n, std::nanf (""));
        }
        done += n;
    }

    return out;
}

std::vector<float> play (DriftVoice& voice, const std::vector<float>& input, const std::vector<float>& delays,
                         const std::vector<float>& deviations)
{
    return play (voice, input, delays, deviations, {DelayLine::maxRun}, [] (std::size_t) { return true; });
}

// Read positions of the voice, recovered from a sawtooth of period `period` samples that counts 0,
// 1, 2, ...: a straight line comes out of the cubic read unchanged, so the output tells how far
// behind the newest sample it was read. Samples whose read straddles a wrap are left out.
struct Extent
{
    double nearest = 1.0e9, farthest = -1.0e9, steepest = 0.0;
};

Extent readExtent (float delay, float deviation, int count, int period)
{
    std::vector<float> saw ((std::size_t)count);
    for (int n = 0; n < count; ++n)
        saw[(std::size_t)n] = (float)(n % period);

    DriftVoice voice (engine::driftLeft);
    voice.reset (sampleRate);
    const auto out =
        play (voice, saw, std::vector<float> (saw.size(), delay), std::vector<float> (saw.size(), deviation));

    Extent e;
    auto previous = std::nan ("");
    for (int n = period; n < count; ++n)
    {
        const auto newest = n % period;
        const auto position =
            newest < period / 2 ? std::nan ("") : (double)newest - (double)out[(std::size_t)n];
        if (!std::isnan (position))
        {
            e.nearest = std::min (e.nearest, position);
            e.farthest = std::max (e.farthest, position);
            if (!std::isnan (previous))
                e.steepest = std::max (e.steepest, std::abs (position - previous));
        }
        previous = position;
    }
    return e;
}

TEST (DriftVoice, DeepEnoughDelayReachesTheFullDeviation)
{
    // 65 % of the deviation from the 0.83 Hz sine and 35 % from the 1.7 Hz one.
    const auto depth = fiftyCents * sampleRate / (2.0 * 3.141592653589793) * (0.65 / 0.83 + 0.35 / 1.7);
    EXPECT_NEAR (depth, 203.4, 0.1);

    const auto e = readExtent (300.0f, fiftyCents, (int)(60 * sampleRate), 1024);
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

    const auto e = readExtent (delay, fiftyCents, (int)(60 * sampleRate), 1024);
    EXPECT_GE (e.nearest, 3.0 - 1.0e-3);
    EXPECT_LE (e.nearest, 3.05);
    EXPECT_LE (e.farthest, delay + 129.3 + 1.0e-3);
    EXPECT_GE (e.farthest, delay + 129.3 - 0.05);
}

TEST (DriftVoice, WithoutDeviationIsAPlainDelay)
{
    std::vector<float> in;
    for (int n = 0; n < 3000; ++n)
        in.push_back ((float)((n * 7919) % 2001 - 1000)); // integer values: the read is exact

    for (const auto& oscillators : {engine::driftLeft, engine::driftRight})
    {
        DriftVoice voice (oscillators);
        voice.reset (48000.0);
        const auto out =
            play (voice, in, std::vector<float> (in.size(), 864.0f), std::vector<float> (in.size(), 0.0f));

        for (std::size_t n = 0; n < in.size(); ++n)
            ASSERT_EQ (out[n], n >= 864 ? in[n - 864] : 0.0f) << "sample " << n;
    }
}

// Whatever the runs and whichever of them are skipped, a heard sample is what the plain voice
// gives for it one sample at a time: the deviation rising at a short delay until the depth limit
// takes over, then the delay gliding away; the right voice 17.64 samples later.
TEST (DriftVoice, AnyRunsAndSkipsGiveThePlainVoicesOutput)
{
    const auto total = 40000;
    const auto in = makeVoiceSignal (total, sampleRate);
    std::vector<float> delays ((std::size_t)total), deviations ((std::size_t)total);
    for (std::size_t n = 0; n < delays.size(); ++n)
    {
        const auto progress = (float)(n % 30000) / 30000.0f;
        delays[n] = 132.3f + 4000.0f * std::max (0.0f, progress - 0.75f);
        deviations[n] = std::exp2 ((10.0f + 40.0f * progress) / 1200.0f) - 1.0f;
    }

    for (const auto side : {0, 1})
    {
        const auto& oscillators = side == 0 ? engine::driftLeft : engine::driftRight;
        const auto extra = side == 0 ? 0.0f : 17.64f;
        auto shifted = delays;
        for (auto& d : shifted)
            d += extra;

        reference::DriftVoice plain (oscillators);
        plain.rebuild (sampleRate);
        std::vector<float> expected;
        for (std::size_t n = 0; n < in.size(); ++n)
            expected.push_back (plain.process (in[n], shifted[n], deviations[n]));

        DriftVoice voice (oscillators);
        voice.reset (sampleRate);
        const auto out = play (voice, in, shifted, deviations, {1, 7, 64, 13, 64, 2, 33},
                               [] (std::size_t n) { return (n / 5000) % 3 != 1; });

        auto compared = 0;
        for (std::size_t n = 0; n < in.size(); ++n)
        {
            if (std::isnan (out[n]))
                continue;
            ASSERT_EQ (out[n], expected[n]) << "sample " << n;
            ++compared;
        }
        EXPECT_GT (compared, total / 2);
    }
}
} // namespace
