#include "dsp/StaticVoice.h"
#include "support/GoldenFile.h"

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

// Cents between two frequencies, from upward zero crossings (linearly
// interpolated) over the whole signal.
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
    const auto ratio = std::exp2 (c.cents / 1200.0f);
    const auto delay = c.delayMs * 0.001f * (float)c.sampleRate;
    const auto window = std::clamp (2.0f * (delay - 3.0f), 2.0f, 0.03f * (float)c.sampleRate);

    StaticVoice voice;
    voice.rebuild (c.sampleRate);
    std::vector<float> out;
    const auto total = (int)(12.0 * c.sampleRate);
    const auto settle = (int)c.sampleRate;

    for (int n = 0; n < total; ++n)
    {
        const auto x = (float)std::sin (2.0 * pi * c.inputHz * n / c.sampleRate);
        const auto y = voice.process (x, delay, ratio, window);

        if (n >= settle)
            out.push_back (y);
    }

    const auto cents = 1200.0 * std::log2 (measuredFrequency (out, c.sampleRate) / c.inputHz);
    EXPECT_NEAR (cents, c.cents, 0.5);
    RecordProperty ("measuredCents", std::to_string (cents));
}

// 1000 Hz fills a 15 ms half window with whole cycles, so the two taps agree in
// phase; at the other frequencies they differ and the crossfade adds a small
// pitch error of its own (at most the window rate, |1 - ratio| / window cycles
// per sample), which stays below 0.5 cent for these tones.
INSTANTIATE_TEST_SUITE_P (
    FlatAndSharpCopies, StaticVoicePitch,
    testing::Values (PitchCase{44100.0, -10.0f, 1000.0, 20.0f}, PitchCase{44100.0, 10.0f, 1000.0, 20.0f},
                     PitchCase{44100.0, -10.0f, 1016.67, 20.0f}, PitchCase{44100.0, 10.0f, 1016.67, 24.0f},
                     PitchCase{48000.0, -10.0f, 731.0, 14.0f}, PitchCase{48000.0, 10.0f, 1211.0, 18.0f},
                     PitchCase{96000.0, 50.0f, 1000.0, 40.0f}, PitchCase{96000.0, -50.0f, 2010.0, 40.0f}));

TEST (StaticVoice, AtNoDetuneAfterARebuildIsAPlainDelay)
{
    // Phase 0.5 puts the whole weight on the tap at the delay itself.
    StaticVoice voice;
    voice.rebuild (48000.0);
    std::vector<float> in;

    for (int n = 0; n < 3000; ++n)
    {
        in.push_back ((float)((n * 7919) % 2001 - 1000)); // integer values: the read is exact
        const auto y = voice.process (in.back(), 672.0f, 1.0f, 1338.0f);
        ASSERT_EQ (y, n >= 672 ? in[(std::size_t)n - 672] : 0.0f) << "sample " << n;
    }
}

TEST (StaticVoice, AtNoDetuneKeepsAFixedBlendOfTwoTapsHalfAWindowApart)
{
    constexpr double sampleRate = 44100.0;
    constexpr float delay = 882.0f, window = 1323.0f;
    const auto flat = std::exp2 (-10.0f / 1200.0f);

    // Move the phase from 0.5 to about 0.625 at the flat ratio, then stop it.
    const auto steps = (int)std::lround (0.125 * window / (1.0 - flat));
    StaticVoice voice;
    voice.rebuild (sampleRate);

    for (int n = 0; n < steps; ++n)
        voice.process (0.0f, delay, flat, window);

    const auto impulseResponse = [&]
    {
        std::vector<float> h;

        for (int n = 0; n < 2000; ++n)
            h.push_back (voice.process (n == 0 ? 1.0f : 0.0f, delay, 1.0f, window));

        return h;
    };

    const auto first = impulseResponse();
    EXPECT_EQ (impulseResponse(), first) << "the blend changed while the detune was 0";

    const auto phase = 0.5 + steps * (1.0 - flat) / window;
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

TEST (StaticVoice, ANonFiniteStepLeavesThePhaseWhereItWas)
{
    // A zero window would make the phase step infinite (or NaN at ratio 1) and
    // silence the voice until the next rebuild; the phase must hold instead.
    StaticVoice guarded, steady;
    guarded.rebuild (44100.0);
    steady.rebuild (44100.0);
    const auto flat = std::exp2 (-10.0f / 1200.0f);

    for (int n = 0; n < 4000; ++n)
    {
        // Sample 1000 gets an infinite step, sample 1001 a NaN one; the reference
        // voice holds its phase with a zero step instead.
        const auto x = (float)std::sin (0.05 * n);
        const auto y =
            guarded.process (x, 600.0f, n == 1001 ? 1.0f : flat, n == 1000 || n == 1001 ? 0.0f : 1194.0f);
        const auto expected = steady.process (x, 600.0f, n == 1000 || n == 1001 ? 1.0f : flat, 1194.0f);

        ASSERT_TRUE (std::isfinite (y)) << "sample " << n;

        if (n > 1001)
        {
            ASSERT_EQ (y, expected) << "sample " << n;
        }
    }
}

TEST (StaticVoice, OutputMatchesGoldenAndRepeatsAfterARebuild)
{
    // A gliding delay and detune over a mix of tones, flat and then sharp.
    constexpr double sampleRate = 44100.0;
    const auto run = [] (StaticVoice& voice)
    {
        std::vector<float> out;

        for (int n = 0; n < 20000; ++n)
        {
            const auto x = (float)(0.6 * std::sin (0.031 * n) + 0.3 * std::sin (0.173 * n + 1.0) +
                                   0.1 * std::sin (0.9 * n));
            const auto cents = 50.0f * (float)n / 20000.0f;
            const auto delay = 132.3f + 2000.0f * (float)n / 20000.0f;
            const auto window = std::clamp (2.0f * (delay - 3.0f), 2.0f, 0.03f * (float)sampleRate);
            out.push_back (
                voice.process (x, delay, std::exp2 ((n < 10000 ? -cents : cents) / 1200.0f), window));
        }

        return out;
    };

    StaticVoice voice;
    voice.rebuild (sampleRate);
    const auto first = run (voice);
    voice.rebuild (sampleRate);

    EXPECT_EQ (run (voice), first);
    expectMatchesGolden ("dsp/static_voice_output", first);
}
} // namespace
