#include "dsp/EngineConstants.h"
#include "dsp/FloatBits.h"
#include "dsp/PhaseSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A phase moved on in stretches must be the float that the same number of single steps gives, at
// every step: a read position depends on every bit of it.
namespace
{
struct Case
{
    const char* what;
    float start, increment;
};

// A float whose distance to the grid of [2, 4) (steps of 2^-22) is exactly half a step.
const auto halfwayIncrement = 0x1p-12f + 0x1p-23f;

const Case cases[]{
    {"slow drift sine at 44.1 kHz from 0", 0.0f, 0.83f * engine::twoPi / 44100.0f},
    {"fast drift sine at 48 kHz", 1.3f, 1.7f * engine::twoPi / 48000.0f},
    {"right sines at 192 kHz", 2.1f, 1.07f * engine::twoPi / 192000.0f},
    {"at 8 kHz, a large step", 0.4f, 2.3f * engine::twoPi / 8000.0f},
    {"at 768 kHz, a tiny step", 6.2f, 0.83f * engine::twoPi / 768000.0f},
    {"halfway between two grid points in [2, 4), odd start", std::nextafter (2.0f, 4.0f), halfwayIncrement},
    {"halfway between two grid points in [2, 4), even start", 2.0f, halfwayIncrement},
    {"halfway on the grid of [4, 8), entered from [2, 4)", 3.99f, 0x1p-11f + 0x1p-22f},
    {"just below the wrap", engine::twoPi - 1.0e-6f, 1.0e-4f},
    {"a step larger than the phase", 1.0e-6f, 0.01f},
};
} // namespace

TEST (PhaseSteps, StretchesGiveTheSameFloatsAsSingleSteps)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto total = 200000;
        std::vector<float> expected ((std::size_t)total);
        auto plain = c.start;
        for (auto& e : expected)
        {
            e = plain;
            plain = phaseSteps::stepped (plain, c.increment);
        }

        // Runs of many lengths, with and without the phases.
        std::vector<float> phases ((std::size_t)total);
        auto phase = c.start;
        for (int done = 0, k = 0; done < total; ++k)
        {
            const auto n = std::min (1 + (k * 53) % 300, total - done);
            const auto keep = k % 3 != 2;
            phase = phaseSteps::run (phase, c.increment, n, keep ? phases.data() + done : nullptr);
            for (int j = done; keep && j < done + n; ++j)
                ASSERT_EQ (floatBits (phases[(std::size_t)j]), floatBits (expected[(std::size_t)j]))
                    << "step " << j;
            done += n;
        }
        EXPECT_EQ (floatBits (phase), floatBits (plain));
    }
}
