/*
 * Checks a second-order filter through its coefficients, the gain measured on its output, and what
 * redesign, reset and block-wise runs do to its state. Expected results come from a closed
 * formula, a stored golden output or a second filter that has to match. Filters carry state from
 * sample to sample, so input must be fed in order, and a copy taken mid-stream continues on its
 * own.
 */
#include "dsp/BiquadFilter.h"
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

namespace
{
using Kind = BiquadFilter::Kind;
constexpr double pi = 3.141592653589793;
// Close to 1/√2, so the power gain at the cut-off is q² ≈ 0.5, or −3 dB.
constexpr double q = 0.7071;

BiquadFilter designed (double sampleRate, double frequency, Kind kind)
{
    BiquadFilter f;
    f.design (sampleRate, frequency, q, kind);
    return f;
}

bool sameCoefficients (const BiquadFilter& a, const BiquadFilter& b)
{
    const auto ca = a.getCoefficients();
    const auto cb = b.getCoefficients();
    // Compares raw bits: the designs have to be identical, not just close.
    return std::memcmp (&ca, &cb, sizeof (ca)) == 0;
}

TEST (BiquadFilter, HighPassAt150HzHasTheCookbookCoefficients)
{
    // A high-pass has b2 = b0 and b1 = −2 × b0, here −2 × 0.9850016 = −1.9700032.
    const auto c = designed (44100.0, 150.0, Kind::highPass).getCoefficients();
    EXPECT_NEAR (c.b0, 0.9850016, 1.0e-7);
    EXPECT_EQ (c.b2, c.b0);
    EXPECT_NEAR (c.b1, -1.9700032, 1.0e-7);
    EXPECT_NEAR (c.a1, -1.9697783, 1.0e-7);
    EXPECT_NEAR (c.a2, 0.9702282, 1.0e-7);
}

TEST (BiquadFilter, NewFilterPassesTheInputUnchanged)
{
    BiquadFilter f;

    for (const auto x : {1.0, -0.25, 0.0, 3.5e-5, 0.7, -1.0})
        EXPECT_EQ (f.process (x), x);
}

struct ResponseCase
{
    Kind kind;
    double sampleRate, cutoff, probe;
};

// GoogleTest prints the parameter of a failing case through this operator.
std::ostream& operator<< (std::ostream& out, const ResponseCase& c)
{
    return out << (c.kind == Kind::highPass ? "high-pass " : "low-pass ") << c.cutoff << " Hz at "
               << c.sampleRate << " Hz, probed at " << c.probe << " Hz";
}

// Gain of the second-order analog prototype at the bilinear-warped frequency.
double expectedDb (const ResponseCase& c)
{
    // The tangents follow the warping of the bilinear transform and make w equal 1 at the cut-off.
    // For the 150 Hz high-pass probed at 37.5 Hz, w is about 0.25 and the result about −24.1 dB:
    // two octaves at 12 dB.
    const auto w = std::tan (pi * c.probe / c.sampleRate) / std::tan (pi * c.cutoff / c.sampleRate);
    const auto denominator = (1.0 - w * w) * (1.0 - w * w) + (w / q) * (w / q);
    const auto power = (c.kind == Kind::lowPass ? 1.0 : w * w * w * w) / denominator;
    return 10.0 * std::log10 (power);
}

class BiquadResponse : public testing::TestWithParam<ResponseCase>
{
};

TEST_P (BiquadResponse, SteadySineHasTheSecondOrderGain)
{
    // Measured on the output of process(), after the start-up transient.
    const auto c = GetParam();
    auto filter = designed (c.sampleRate, c.cutoff, c.kind);
    const auto total = (int)(c.sampleRate * 2.0);
    double energy = 0.0;

    for (int n = 0; n < total; ++n)
    {
        const auto y = filter.process (std::sin (2.0 * pi * c.probe * n / c.sampleRate));

        // Only the second of two seconds is summed. It holds a whole number of half-cycles of each
        // probe, 75 at 37.5 Hz, so the squared sine averages out evenly.
        if (n >= total / 2)
            energy += y * y;
    }

    // The mean square of a sine of amplitude 1 is 0.5, so the factor 2 puts unity gain at 0 dB.
    const auto gainDb = 10.0 * std::log10 (energy / (total / 2) * 2.0);
    EXPECT_NEAR (gainDb, expectedDb (c), 0.01);
}

// -3 dB at the cut-off, 12 dB per octave beyond it, flat far inside the band.
INSTANTIATE_TEST_SUITE_P (HighAndLowPass, BiquadResponse,
                          testing::Values (ResponseCase{Kind::highPass, 44100.0, 150.0, 150.0},
                                           ResponseCase{Kind::highPass, 44100.0, 150.0, 37.5},
                                           ResponseCase{Kind::highPass, 48000.0, 600.0, 4800.0},
                                           ResponseCase{Kind::lowPass, 44100.0, 10000.0, 10000.0},
                                           ResponseCase{Kind::lowPass, 48000.0, 2000.0, 8000.0},
                                           ResponseCase{Kind::lowPass, 96000.0, 5000.0, 100.0}));

struct ClampCase
{
    // The range runs from 1 Hz to 0.45 × the sample rate: 0.45 × 44100 = 19845. NaN goes to the
    // low end; left alone it would spread into the coefficients and the output.
    double sampleRate, requested, designedAt;
};

std::ostream& operator<< (std::ostream& out, const ClampCase& c)
{
    return out << c.requested << " Hz at " << c.sampleRate << " Hz";
}

class BiquadClamp : public testing::TestWithParam<ClampCase>
{
};

TEST_P (BiquadClamp, FrequencyOutsideTheRangeIsDesignedAtTheNearestEnd)
{
    const auto c = GetParam();

    for (const auto kind : {Kind::highPass, Kind::lowPass})
        EXPECT_TRUE (sameCoefficients (designed (c.sampleRate, c.requested, kind),
                                       designed (c.sampleRate, c.designedAt, kind)));
}

INSTANTIATE_TEST_SUITE_P (Ends, BiquadClamp,
                          testing::Values (ClampCase{44100.0, 20000.0, 19845.0},
                                           ClampCase{48000.0, 25000.0, 21600.0},
                                           ClampCase{44100.0, 1.0e12, 19845.0}, ClampCase{44100.0, 0.5, 1.0},
                                           ClampCase{44100.0, -100.0, 1.0},
                                           ClampCase{44100.0, std::nan (""), 1.0}));

TEST (BiquadFilter, DesignKeepsTheStateAndResetKeepsTheCoefficients)
{
    auto filter = designed (44100.0, 150.0, Kind::highPass);

    for (int n = 0; n < 100; ++n)
        filter.process (std::sin (0.05 * n));

    // With a zero input the next output is the stored state alone.
    auto untouched = filter;
    filter.design (44100.0, 600.0, q, Kind::highPass);
    const auto next = filter.process (0.0);
    // Makes sure there was a state to keep, since two zeros would match as well.
    EXPECT_NE (next, 0.0);
    EXPECT_EQ (next, untouched.process (0.0));

    const auto before = filter;
    filter.reset();
    EXPECT_TRUE (sameCoefficients (filter, before));
    EXPECT_EQ (filter.process (0.0), 0.0);
    // A second-order filter remembers two steps, so the second zero shows that the deeper one is
    // cleared too.
    EXPECT_EQ (filter.process (0.0), 0.0);
}

TEST (BiquadFilter, OutputMatchesGolden)
{
    auto lowCut = designed (44100.0, 150.0, Kind::highPass);
    auto highCut = designed (44100.0, 10000.0, Kind::lowPass);
    std::vector<double> out;

    for (int n = 0; n < 4000; ++n)
    {
        // Redesigned mid-stream, as a cut-off change at a block boundary does.
        if (n == 2000)
        {
            lowCut.design (44100.0, 600.0, q, Kind::highPass);
            // Above 0.45 × 44100, so this is designed at 19845 Hz.
            highCut.design (44100.0, 20000.0, q, Kind::lowPass);
        }

        const auto x =
            (double)(float)(0.5 * std::sin (0.02 * n) + 0.3 * std::sin (1.1 * n) + (n == 10 ? 1.0 : 0.0));
        // Both filters take the same input, not each other's output. The golden data holds their
        // results in turn, so this order must stay.
        out.push_back (lowCut.process (x));
        out.push_back (highCut.process (x));
    }

    expectMatchesGolden ("dsp/biquad_output", out);
}

// The run forms group their sums for speed: within rounding of the per-sample form, and two filters
// run side by side give each one's own run to the bit, whatever the runs' lengths.
TEST (BiquadFilter, RunFormsAgreeWithThePerSampleFormAndWithEachOther)
{
    std::vector<float> input (3000);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = (float)(0.7 * std::sin (0.013 * (double)n) + 0.25 * std::sin (2.3 * (double)n));

    auto perSample = designed (48000.0, 300.0, Kind::highPass);
    auto alone = designed (48000.0, 300.0, Kind::highPass);
    auto other = designed (48000.0, 5000.0, Kind::lowPass);
    // Copied before any sample runs, so each pair member starts level with its solo partner.
    auto pairA = alone, pairB = other;

    auto a = input, b = input, x = input, y = input;
    // Reversed input gives the second filter a signal of its own, so mixed-up channels would show.
    std::reverse (b.begin(), b.end());
    y = b;
    for (size_t done = 0, k = 0; done < input.size(); ++k)
    {
        // Lengths run 1, 38, 5, 42 and so on. As 37 and 70 share no factor, the first 70 blocks
        // use each length from 1 to 70 once, 2485 samples in all; the minimum trims the last block
        // to the input.
        const auto n = std::min<size_t> ((size_t)(1 + (k * 37) % 70), input.size() - done);
        alone.process (a.data() + done, (int)n);
        other.process (b.data() + done, (int)n);
        BiquadFilter::processPair (pairA, x.data() + done, pairB, y.data() + done, (int)n);
        done += n;
    }

    for (size_t n = 0; n < input.size(); ++n)
    {
        // perSample advances with each call, so this loop has to visit the samples in order.
        EXPECT_NEAR (a[n], (float)perSample.process ((double)input[n]), 1.0e-7f) << n;
        EXPECT_EQ (x[n], a[n]) << n;
        EXPECT_EQ (y[n], b[n]) << n;
    }
}
} // namespace
