#include "dsp/EarlyReflections.h"
#include "dsp/reference/EarlyReflections.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace
{
struct ImpulseResponse
{
    std::vector<float> left, right;
};

// The ambience of `input`, worked in runs of the given lengths (cycled).
ImpulseResponse ambienceOf (EarlyReflections& reflections, const std::vector<float>& input,
                            std::vector<int> runs = {DelayLine::maxRun})
{
    ImpulseResponse h{std::vector<float> (input.size()), std::vector<float> (input.size())};

    for (std::size_t done = 0, r = 0; done < input.size(); ++r)
    {
        const auto n = std::min<std::size_t> ((std::size_t)runs[r % runs.size()], input.size() - done);
        reflections.process (input.data() + done, (int)n, h.left.data() + done, h.right.data() + done);
        done += n;
    }

    return h;
}

ImpulseResponse impulseResponse (EarlyReflections& reflections, int length)
{
    std::vector<float> impulse ((std::size_t)length);
    impulse[0] = 1.0f;
    return ambienceOf (reflections, impulse);
}

// Undoes the 6 kHz one-pole low-pass, giving the signal that went into it.
std::vector<double> beforeLowPass (const std::vector<float>& out, double sampleRate)
{
    const auto keep = std::exp (-2.0 * 3.141592653589793 * 6000.0 / sampleRate);
    std::vector<double> in;
    double previous = 0.0;

    for (auto y : out)
    {
        in.push_back ((y - keep * previous) / (1.0 - keep));
        previous = y;
    }

    return in;
}

// In runs of any length the ambience is the same, bit for bit, and within rounding of what the plain
// unit gives one sample at a time (the taps are summed in another form); a rebuild starts the line,
// the allpasses and the low-pass from silence again.
TEST (EarlyReflections, AnyRunsGiveOneAmbienceNextToThePlainUnitsAndRebuildStartsAfresh)
{
    for (const auto sampleRate : {44100.0, 96000.0})
    {
        SCOPED_TRACE (sampleRate);
        const auto input = makeVoiceSignal (20000, sampleRate, 1.0f);

        reference::EarlyReflections plain;
        plain.rebuild (sampleRate);
        auto largest = 0.0f;

        EarlyReflections fresh, reflections;
        fresh.rebuild (sampleRate);
        reflections.rebuild (sampleRate);
        ambienceOf (reflections, makeNoise (5000));
        reflections.rebuild (sampleRate);

        const auto whole = ambienceOf (fresh, input);
        const auto h = ambienceOf (reflections, input, {64, 1, 17, 64, 3, 64, 40});
        EXPECT_EQ (h.left, whole.left);
        EXPECT_EQ (h.right, whole.right);

        for (std::size_t n = 0; n < input.size(); ++n)
        {
            const auto out = plain.process (input[n]);
            largest =
                std::max ({largest, std::abs (h.left[n] - out.left), std::abs (h.right[n] - out.right)});
        }
        EXPECT_LE (largest, 4.0e-7f) << "a few units in the last place of an ambience near 1";
    }
}

struct OnsetCase
{
    double sampleRate;
    int firstLeft, firstRight;
};

std::ostream& operator<< (std::ostream& out, const OnsetCase& c)
{
    return out << c.sampleRate << " Hz";
}

class EarlyReflectionsOnset : public testing::TestWithParam<OnsetCase>
{
};

TEST_P (EarlyReflectionsOnset, IsSilentUntilTheFirstTapOfEachSide)
{
    // The cubic read of a tap at t samples starts one sample before floor (t).
    const auto c = GetParam();
    EarlyReflections reflections;
    reflections.rebuild (c.sampleRate);
    const auto h = impulseResponse (reflections, 2000);

    for (int n = 0; n < c.firstLeft; ++n)
        ASSERT_EQ (h.left[(std::size_t)n], 0.0f) << "left, sample " << n;

    for (int n = 0; n < c.firstRight; ++n)
        ASSERT_EQ (h.right[(std::size_t)n], 0.0f) << "right, sample " << n;

    EXPECT_NE (h.left[(std::size_t)c.firstLeft], 0.0f);
    EXPECT_NE (h.right[(std::size_t)c.firstRight], 0.0f);
}

// First taps: 5.3 ms on the left, 6.9 ms on the right.
INSTANTIATE_TEST_SUITE_P (Rates, EarlyReflectionsOnset,
                          testing::Values (OnsetCase{44100.0, 232, 303}, OnsetCase{48000.0, 253, 330},
                                           OnsetCase{96000.0, 507, 661}));

struct EventCase
{
    double sampleRate;
    bool left;
    double time;
    double gain;
    const char* what;
};

std::ostream& operator<< (std::ostream& out, const EventCase& c)
{
    return out << c.what << " at " << c.sampleRate << " Hz";
}

class EarlyReflectionsEvent : public testing::TestWithParam<EventCase>
{
};

TEST_P (EarlyReflectionsEvent, ArrivesAtItsTimeWithItsGain)
{
    // Before the low-pass every reflection is a four-sample cubic kernel whose
    // weights add up to the reflection's gain; the samples around it are silent.
    const auto c = GetParam();
    EarlyReflections reflections;
    reflections.rebuild (c.sampleRate);
    const auto h = impulseResponse (reflections, 3000);
    const auto in = beforeLowPass (c.left ? h.left : h.right, c.sampleRate);
    const auto first = (std::size_t)std::floor (c.time) - 1;

    double sum = 0.0;

    for (auto n = first; n < first + 4; ++n)
        sum += in[n];

    EXPECT_NEAR (sum, c.gain, 1.0e-5);
    EXPECT_NEAR (in[first - 1], 0.0, 1.0e-5);
    EXPECT_NEAR (in[first + 4], 0.0, 1.0e-5);
}

// Direct parts carry the tap gain x 0.25 (each allpass passes its input at once
// with -0.5). The second allpass echoes that 2.3 ms (left) or 2.9 ms (right)
// later with -0.375 and again with -0.1875; the first allpass echoes 4.7 ms
// (left) or 5.3 ms (right) later with 0.75, then -0.5 through the second.
INSTANTIATE_TEST_SUITE_P (
    HandChecked, EarlyReflectionsEvent,
    testing::Values (EventCase{44100.0, true, 233.73, 0.55 * 0.25, "left tap 1"},
                     EventCase{44100.0, true, 427.77, -0.42 * 0.25, "left tap 2"},
                     EventCase{44100.0, true, 657.09, 0.34 * 0.25, "left tap 3"},
                     EventCase{44100.0, true, 233.73 + 101, 0.55 * -0.375, "left tap 1, 2.3 ms echo"},
                     EventCase{44100.0, true, 233.73 + 202, 0.55 * -0.1875, "left tap 1, second 2.3 ms echo"},
                     EventCase{44100.0, true, 233.73 + 207, 0.55 * -0.375, "left tap 1, 4.7 ms echo"},
                     EventCase{44100.0, false, 304.29, -0.5 * 0.25, "right tap 1"},
                     EventCase{44100.0, false, 498.33, 0.4 * 0.25, "right tap 2"},
                     EventCase{44100.0, false, 780.57, -0.31 * 0.25, "right tap 3"},
                     EventCase{44100.0, false, 304.29 + 127, -0.5 * -0.375, "right tap 1, 2.9 ms echo"},
                     EventCase{44100.0, false, 304.29 + 233, -0.5 * -0.375, "right tap 1, 5.3 ms echo"},
                     EventCase{48000.0, true, 254.4, 0.55 * 0.25, "left tap 1"},
                     EventCase{48000.0, true, 254.4 + 110, 0.55 * -0.375, "left tap 1, 2.3 ms echo"},
                     EventCase{48000.0, true, 254.4 + 225, 0.55 * -0.375, "left tap 1, 4.7 ms echo"},
                     EventCase{48000.0, false, 331.2, -0.5 * 0.25, "right tap 1"},
                     EventCase{48000.0, false, 331.2 + 139, -0.5 * -0.375, "right tap 1, 2.9 ms echo"},
                     EventCase{48000.0, false, 331.2 + 254, -0.5 * -0.375, "right tap 1, 5.3 ms echo"}));

TEST (EarlyReflections, LowPassDecaysAtSixKilohertzBetweenReflections)
{
    // Between the direct part of the first left tap and its first echo nothing
    // enters the low-pass, so each sample is the previous one times exp (-2 pi 6000 / fs).
    for (const auto sampleRate : {44100.0, 96000.0})
    {
        EarlyReflections reflections;
        reflections.rebuild (sampleRate);
        const auto h = impulseResponse (reflections, 1000);
        const auto expected = std::exp (-2.0 * 3.141592653589793 * 6000.0 / sampleRate);
        const auto start = (std::size_t) (0.0053 * sampleRate) + 3;

        for (auto n = start; n < start + 8; ++n)
            EXPECT_NEAR (h.left[n] / h.left[n - 1], expected, 1.0e-5) << sampleRate << " Hz, sample " << n;
    }
}
} // namespace
