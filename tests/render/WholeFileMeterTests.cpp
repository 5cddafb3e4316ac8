/*
 * Feeds known signals to WholeFileMeter and compares its peak, correlation and mono drop with
 * values worked out by hand. Sines and noise are generated as samples, and measure passes a stereo
 * pair to one meter in two calls before asking for the readings, so the totals have to carry over
 * from one add to the next. The last test passes a single channel in one call.
 */
#include "WholeFileMeter.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Both channels must have the same length, because the size of left decides how much is read from
// each.
WholeFileMeter::Readings measure (const std::vector<float>& left, const std::vector<float>& right)
{
    WholeFileMeter meter;
    const float* channels[]{left.data(), right.data()};
    // In two pieces, as the renderer feeds it block by block.
    const auto half = left.size() / 2;
    meter.add (channels, 2, half);
    const float* rest[]{left.data() + half, right.data() + half};
    meter.add (rest, 2, left.size() - half);
    return meter.getReadings();
}

std::vector<float> sine (float level, float sign = 1.0f)
{
    std::vector<float> s (44100);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = sign * level *
               (float)std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double)i / 44100.0);
    return s;
}

std::vector<float> noise (unsigned int key)
{
    // A fixed key gives the same samples on every run, and different keys give channels that do
    // not correlate.
    std::mt19937 generator (key);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> s (200000);
    for (auto& v : s)
        v = uniform (generator);
    return s;
}
} // namespace

TEST (WholeFileMeter, ReadsLikeThePluginsMetersOverTheWholeSignal)
{
    struct Case
    {
        const char* name;
        std::vector<float> left, right;
        float peakDb, correlation, monoDropDb, tolerance;
    };
    // Half scale: the mono mix peaks at (0.5 + 0.25) / 2 = 0.375, the stereo power average at sqrt
    // ((0.25 + 0.0625) / 2) = 0.3953, and their ratio is -0.4576 dB.
    const Case cases[]{
        {"in phase", sine (1.0f), sine (1.0f), 0.0f, 1.0f, 0.0f, 1e-3f},
        {"opposite phase", sine (1.0f), sine (1.0f, -1.0f), 0.0f, -1.0f, -60.0f, 1e-3f},
        {"independent noise", noise (1), noise (2), -6.02f, 0.0f, -3.01f, 0.02f},
        {"silence", std::vector<float> (1000), std::vector<float> (1000), -100.0f, 1.0f, 0.0f, 0.0f},
        {"half scale", sine (0.5f), sine (0.25f), -6.0206f, 1.0f, -0.4576f, 0.01f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = measure (c.left, c.right);
        // Silence has a tolerance of zero, so only its peak gets any leeway.
        EXPECT_NEAR (r.peakDb, c.peakDb, c.tolerance + 0.01f);
        EXPECT_NEAR (r.correlation, c.correlation, c.tolerance);
        EXPECT_NEAR (r.monoDropDb, c.monoDropDb, c.tolerance);
    }
}

TEST (WholeFileMeter, MonoSignalIsItsOwnLeftAndRight)
{
    const auto s = sine (0.5f);
    const float* channels[]{s.data()};
    WholeFileMeter meter;
    meter.add (channels, 1, s.size());
    const auto r = meter.getReadings();
    EXPECT_NEAR (r.peakDb, -6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ (r.correlation, 1.0f);
    EXPECT_NEAR (r.monoDropDb, 0.0f, 1e-6f);
}
