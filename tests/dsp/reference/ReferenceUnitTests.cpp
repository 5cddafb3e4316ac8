#include "DelayLine.h"
#include "DriftVoice.h"
#include "EarlyReflections.h"
#include "StaticVoice.h"
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// The stored outputs of the plain per-sample units: they pin the arithmetic the chain is held to.
namespace
{
float mixOfTones (int n)
{
    return (float)(0.6 * std::sin (0.031 * n) + 0.3 * std::sin (0.173 * n + 1.0) + 0.1 * std::sin (0.9 * n));
}

TEST (ReferenceUnits, DelayLineFractionalReadsMatchGolden)
{
    reference::DelayLine line;
    line.rebuild (44100.0, 0.08);
    std::mt19937 random (11);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::uniform_real_distribution<float> delay (2.0f, 4091.0f);
    for (int n = 0; n < line.size(); ++n)
        line.push (value (random));

    std::vector<float> reads;
    for (int n = 0; n < 4000; ++n)
    {
        line.push (value (random));
        reads.push_back (line.read (delay (random)));
    }

    expectMatchesGolden ("dsp/reference/delay_line_reads", reads);
}

TEST (ReferenceUnits, StaticVoiceOutputMatchesGoldenAndRepeatsAfterARebuild)
{
    // A gliding delay and detune over a mix of tones, flat and then sharp.
    constexpr double sampleRate = 44100.0;
    const auto run = [] (reference::StaticVoice& voice)
    {
        std::vector<float> out;

        for (int n = 0; n < 20000; ++n)
        {
            const auto cents = 50.0f * (float)n / 20000.0f;
            const auto delay = 132.3f + 2000.0f * (float)n / 20000.0f;
            const auto window = std::clamp (2.0f * (delay - 3.0f), 2.0f, 0.03f * (float)sampleRate);
            out.push_back (voice.process (mixOfTones (n), delay,
                                          std::exp2 ((n < 10000 ? -cents : cents) / 1200.0f), window));
        }

        return out;
    };

    reference::StaticVoice voice;
    voice.rebuild (sampleRate);
    const auto first = run (voice);
    voice.rebuild (sampleRate);

    EXPECT_EQ (run (voice), first);
    expectMatchesGolden ("dsp/reference/static_voice_output", first);
}

TEST (ReferenceUnits, DriftVoicesOutputMatchesGoldenAndRepeatsAfterEveryRebuild)
{
    // The deviation rising at a short delay until the depth limit takes over, then the delay gliding away.
    const auto drive = [] (reference::DriftVoice& voice, int n, float extraDelay)
    {
        const auto progress = (float)(n % 30000) / 30000.0f;
        const auto cents = 10.0f + 40.0f * progress;
        const auto delay = 132.3f + 4000.0f * std::max (0.0f, progress - 0.75f) + extraDelay;
        return voice.process (mixOfTones (n), delay, std::exp2 (cents / 1200.0f) - 1.0f);
    };

    reference::DriftVoice left (engine::driftLeft), right (engine::driftRight);
    std::vector<float> first, again;

    for (auto* out : {&first, &again})
    {
        left.rebuild (44100.0);
        right.rebuild (44100.0);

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

    expectMatchesGolden ("dsp/reference/drift_voices_output", stored);
}

TEST (ReferenceUnits, EarlyReflectionsImpulseResponseMatchesGoldenAndRepeatsAfterARebuild)
{
    const auto impulseResponse = [] (reference::EarlyReflections& reflections)
    {
        std::vector<float> interleaved;
        for (int n = 0; n < 3000; ++n)
        {
            const auto out = reflections.process (n == 0 ? 1.0f : 0.0f);
            interleaved.push_back (out.left);
            interleaved.push_back (out.right);
        }
        return interleaved;
    };

    reference::EarlyReflections reflections;
    reflections.rebuild (44100.0);
    const auto h = impulseResponse (reflections);

    // Fill everything, then rebuild: the line, the allpasses and the low-pass start from silence again.
    for (int n = 0; n < 5000; ++n)
        reflections.process (mixOfTones (n));

    reflections.rebuild (44100.0);
    EXPECT_EQ (impulseResponse (reflections), h);
    expectMatchesGolden ("dsp/reference/early_reflections_impulse_44100", h);
}
} // namespace
