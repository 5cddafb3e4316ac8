#include "dsp/EngineConstants.h"
#include "dsp/FloatBits.h"
#include "dsp/PhaseSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

// A phase moved on in stretches must be the value that the same number of single steps gives, at
// every step: a read position depends on every bit of it.
namespace
{
template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// Runs of many lengths, some without the phases, against single steps.
template <typename T, typename Step>
void expectSameAsSingleSteps (T start, T increment, const Step& step, double ceiling)
{
    const auto total = 200000;
    std::vector<float> expected ((std::size_t)total);
    auto plain = start;
    for (auto& e : expected)
    {
        e = (float)plain;
        plain = step (plain);
    }

    std::vector<float> phases ((std::size_t)total);
    auto phase = start;
    for (int done = 0, k = 0; done < total; ++k)
    {
        const auto n = std::min (1 + (k * 53) % 300, total - done);
        const auto keep = k % 3 != 2;
        phase = phaseSteps::run (phase, increment, n, keep ? phases.data() + done : nullptr, step, ceiling);
        for (int j = done; keep && j < done + n; ++j)
            ASSERT_EQ (floatBits (phases[(std::size_t)j]), floatBits (expected[(std::size_t)j]))
                << "step " << j;
        done += n;
    }
    EXPECT_TRUE (sameBits (phase, plain)) << phase << " after the runs, " << plain << " after single steps";
}

struct Case
{
    const char* what;
    double start, increment;
};
} // namespace

// The drift sines: a float, wrapped above 2 pi.
TEST (PhaseSteps, DriftPhasesInStretchesAreTheSingleStepsFloats)
{
    const Case cases[]{
        {"slow drift sine at 44.1 kHz from 0", 0.0, 0.83f * engine::twoPi / 44100.0f},
        {"fast drift sine at 48 kHz", 1.3, 1.7f * engine::twoPi / 48000.0f},
        {"right sines at 192 kHz", 2.1, 1.07f * engine::twoPi / 192000.0f},
        {"at 8 kHz, a large step", 0.4, 2.3f * engine::twoPi / 8000.0f},
        {"at 768 kHz, a tiny step", 6.2, 0.83f * engine::twoPi / 768000.0f},
        // Halfway between two points of the grid of [2, 4) (steps of 2^-22), from an odd and an even
        // last bit; then halfway on the grid of [4, 8), entered from [2, 4) with either last bit.
        {"halfway in [2, 4), odd start", std::nextafter (2.0f, 4.0f), 0x1p-12 + 0x1p-23},
        {"halfway in [2, 4), even start", 2.0, 0x1p-12 + 0x1p-23},
        {"halfway in [4, 8), entered from [2, 4)", 3.99, 0x1p-11 + 0x1p-22},
        {"just below the wrap", engine::twoPi - 1.0e-6f, 1.0e-4},
        {"a step larger than the phase", 1.0e-6, 0.01},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto increment = (float)c.increment;
        expectSameAsSingleSteps ((float)c.start, increment,
                                 [increment] (float p) { return phaseSteps::stepped (p, increment); },
                                 (double)engine::twoPi);
    }
}

// The static voices' window phase: a double kept in [0, 1), rising for a copy below the input's
// pitch and falling for one above it.
TEST (PhaseSteps, StaticPhasesInStretchesAreTheSingleStepsDoubles)
{
    const Case cases[]{
        {"10 cents flat, wide window", 0.5, (1.0 - 0.99424) / 1000.0},
        {"50 cents sharp, narrow window", 0.5, (1.0 - 1.029302) / 60.0},
        {"the narrowest window, a large step", 0.1, (1.0 - 0.971532) / 2.0},
        {"a tiny step", 0.99, 1.0e-9},
        {"a tiny falling step", 0.01, -1.0e-9},
        {"a step too small to count in an int", 0.5, 1.0e-13},
        {"halfway in [0.5, 1), rising", 0.5, 0x1p-20 + 0x1p-54},
        {"halfway in [0.25, 0.5), falling", 0.4, -(0x1p-20 + 0x1p-55)},
        {"from 0, falling", 0.0, -3.0e-4},
        // A step just short of 2^-20 rounds to 2^-20 in [0.5, 1); from 1 - 2^-20 it rounds onto 1,
        // which wraps to 0.
        {"rising onto the wrap", 0.875, 0x1p-20 - 0x1p-56},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto step = [increment = c.increment] (double p)
        {
            p = p + increment;
            return p >= 1.0 || p < 0.0 ? p - std::floor (p) : p;
        };
        expectSameAsSingleSteps (c.start, c.increment, step, 1.0);
    }
}
