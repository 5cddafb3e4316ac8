#include "dsp/StaticVoice.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;

// A static voice on a line of its own, played in runs as the chain plays it.
struct StaticRig
{
    explicit StaticRig (double sampleRate)
    {
        line.rebuild (sampleRate, 0.2);
        voice.reset (sampleRate);
    }

    // heard[i] false skips sample i's run as the chain does for a faded-out mode (runs are cut
    // where heard changes).
    std::vector<float> play (const std::vector<float>& input, const std::vector<float>& delays,
                             const std::vector<float>& ratios, const std::vector<bool>& heard = {})
    {
        std::vector<float> out (input.size());
        for (std::size_t done = 0; done < input.size();)
        {
            auto n = std::min<std::size_t> (DelayLine::maxRun, input.size() - done);
            const auto on = heard.empty() || heard[done];
            for (std::size_t j = 1; j < n && !heard.empty(); ++j)
                if (heard[done + j] != on)
                    n = j;

            const auto steady = std::all_of (delays.begin() + (long)done, delays.begin() + (long)(done + n),
                                             [&] (float d) { return d == delays[done]; }) &&
                                std::all_of (ratios.begin() + (long)done, ratios.begin() + (long)(done + n),
                                             [&] (float r) { return r == ratios[done]; });

            line.push (input.data() + done, (int)n);
            if (on)
                voice.process (line, delays.data() + done, ratios.data() + done, (int)n, steady,
                               out.data() + done);
            else
                voice.skip (delays.data() + done, ratios.data() + done, (int)n, steady);
            done += n;
        }
        return out;
    }

    DelayLine line;
    StaticVoice voice;
};

std::vector<float> constant (std::size_t n, float value)
{
    return std::vector<float> (n, value);
}

// Frequency from upward zero crossings (linearly interpolated) over the whole signal.
double measuredFrequency (const std::vector<float>& signal, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (std::size_t n = 1; n < signal.size(); ++n)
    {
        if (signal[n - 1] < 0.0f && signal[n] >= 0.0f)
        {
            const auto when = (double)(n - 1) + signal[n - 1] / (double)(signal[n - 1] - signal[n]);
            if (first < 0.0)
                first = when;
            last = when;
            ++crossings;
        }
    }

    return (crossings - 1) / (last - first) * sampleRate;
}

struct PitchCase
{
    double sampleRate;
    float cents;
    double inputHz;
    float delayMs;
};

std::ostream& operator<< (std::ostream& out, const PitchCase& c)
{
    return out << c.cents << " cents, " << c.inputHz << " Hz at " << c.sampleRate << " Hz, delay "
               << c.delayMs << " ms";
}

class StaticVoicePitch : public testing::TestWithParam<PitchCase>
{
};

TEST_P (StaticVoicePitch, SteadySineComesOutAtTheRatio)
{
    const auto c = GetParam();
    const auto total = (std::size_t) (12.0 * c.sampleRate);
    StaticRig rig (c.sampleRate);
    auto out = rig.play (makeSine ((int)total, c.sampleRate, c.inputHz),
                         constant (total, c.delayMs * 0.001f * (float)c.sampleRate),
                         constant (total, std::exp2 (c.cents / 1200.0f)));
    out.erase (out.begin(), out.begin() + (long)c.sampleRate);

    const auto cents = 1200.0 * std::log2 (measuredFrequency (out, c.sampleRate) / c.inputHz);
    EXPECT_NEAR (cents, c.cents, 0.5);
    RecordProperty ("measuredCents", std::to_string (cents));
}

// 1000 Hz fills a 15 ms half window with whole cycles, so the two taps agree in phase; at the other
// frequencies they differ and the crossfade adds a small pitch error of its own (at most the window
// rate, |1 - ratio| / window cycles per sample), which stays below 0.5 cent for these tones.
INSTANTIATE_TEST_SUITE_P (
    FlatAndSharpCopies, StaticVoicePitch,
    testing::Values (PitchCase{44100.0, -10.0f, 1000.0, 20.0f}, PitchCase{44100.0, 10.0f, 1000.0, 20.0f},
                     PitchCase{44100.0, -10.0f, 1016.67, 20.0f}, PitchCase{44100.0, 10.0f, 1016.67, 24.0f},
                     PitchCase{48000.0, -10.0f, 731.0, 14.0f}, PitchCase{48000.0, 10.0f, 1211.0, 18.0f},
                     PitchCase{96000.0, 50.0f, 1000.0, 40.0f}, PitchCase{96000.0, -50.0f, 2010.0, 40.0f}));

// Integer values: the reads are exact.
std::vector<float> integerSignal (std::size_t n)
{
    std::vector<float> in;
    for (std::size_t i = 0; i < n; ++i)
        in.push_back ((float)((i * 7919) % 2001) - 1000.0f);
    return in;
}

TEST (StaticVoice, AtNoDetuneAfterAResetIsAPlainDelay)
{
    // Phase 0.5 puts the whole weight on the tap at the delay itself.
    const auto in = integerSignal (3000);
    StaticRig rig (48000.0);
    const auto out = rig.play (in, constant (in.size(), 672.0f), constant (in.size(), 1.0f));

    for (std::size_t n = 0; n < in.size(); ++n)
        ASSERT_EQ (out[n], n >= 672 ? in[n - 672] : 0.0f) << "sample " << n;
}

TEST (StaticVoice, AtNoDetuneKeepsAFixedBlendOfTwoTapsHalfAWindowApart)
{
    constexpr double sampleRate = 44100.0;
    constexpr float delay = 882.0f, window = 1323.0f; // the 30 ms window
    const auto flat = std::exp2 (-10.0f / 1200.0f);

    // The phase moves from 0.5 to about 0.625 at the flat ratio, then stops; two impulses follow.
    const auto steps = (std::size_t)std::lround (0.125 * window / (1.0 - flat));
    std::vector<float> in (steps + 4000), ratios (steps + 4000, 1.0f);
    std::fill (ratios.begin(), ratios.begin() + (long)steps, flat);
    in[steps] = in[steps + 2000] = 1.0f;

    StaticRig rig (sampleRate);
    const auto out = rig.play (in, constant (in.size(), delay), ratios);
    const std::vector<float> first (out.begin() + (long)steps, out.begin() + (long)steps + 2000);
    const std::vector<float> second (out.begin() + (long)steps + 2000, out.end());
    EXPECT_EQ (second, first) << "the blend changed while the detune was 0";

    const auto phase = 0.5 + (double)steps * (1.0 - flat) / window;
    const auto weight = 0.5 - 0.5 * std::cos (2.0 * pi * phase);
    const auto taps = {std::pair{delay + (phase - 0.5) * window, weight},
                       std::pair{delay + (phase - 1.0) * window, 1.0 - weight}};

    auto outside = first;
    for (const auto& [position, gain] : taps)
    {
        double sum = 0.0, moment = 0.0;
        for (auto n = (std::size_t)position - 3; n <= (std::size_t)position + 3; ++n)
        {
            sum += first[n];
            moment += first[n] * (double)n;
            outside[n] = 0.0f;
        }

        EXPECT_NEAR (sum, gain, 1.0e-3) << "tap at " << position;
        EXPECT_NEAR (moment / sum, position, 0.5) << "tap at " << position;
    }

    EXPECT_EQ (outside, std::vector<float> (outside.size(), 0.0f)) << "response outside the two taps";
}

TEST (StaticVoice, ANaNDelayLeavesThePhaseWhereItWas)
{
    // A NaN delay makes the window and so the phase step NaN; the phase must hold (as a ratio of 1
    // would hold it) instead of staying NaN until the next reset.
    const auto flat = std::exp2 (-10.0f / 1200.0f);
    const auto in = makeSine (4000, 44100.0, 350.0);
    auto delays = constant (in.size(), 600.0f), ratios = constant (in.size(), flat), held = ratios;
    delays[1000] = delays[1001] = std::nanf ("");
    held[1000] = held[1001] = 1.0f;

    StaticRig guarded (44100.0), steady (44100.0);
    const auto out = guarded.play (in, delays, ratios);
    const auto expected = steady.play (in, constant (in.size(), 600.0f), held);

    for (std::size_t n = 0; n < in.size(); ++n)
    {
        ASSERT_TRUE (std::isfinite (out[n])) << "sample " << n;
        if (n < 1000 || n > 1001)
        {
            ASSERT_EQ (out[n], expected[n]) << "sample " << n;
        }
    }
}

TEST (StaticVoice, AVoiceNotHeardMovesOnAsOneThatIs)
{
    // Skipped runs, with the delay and ratio still and gliding, leave the phase where processing
    // them would have left it.
    const auto total = (std::size_t)20000;
    const auto in = makeVoiceSignal ((int)total, 44100.0);
    std::vector<float> delays (total), ratios (total);
    std::vector<bool> heard (total);
    for (std::size_t n = 0; n < total; ++n)
    {
        delays[n] = n < 9000 ? 500.0f : 500.0f + 0.05f * (float)(n - 9000);
        ratios[n] = std::exp2 ((n < 12000 ? -20.0f : 5.0f + (float)n * 0.001f) / 1200.0f);
        heard[n] = (n / 3000) % 2 == 1 || n >= 18000;
    }

    StaticRig always (44100.0), sometimes (44100.0);
    const auto expected = always.play (in, delays, ratios);
    const auto out = sometimes.play (in, delays, ratios, heard);

    for (std::size_t n = 0; n < total; ++n)
    {
        if (heard[n])
        {
            ASSERT_EQ (out[n], expected[n]) << "sample " << n;
        }
    }
}
} // namespace
