#include "dsp/CpuFeatures.h"
#include "dsp/EngineConstants.h"
#include "dsp/FloatBits.h"
#include "dsp/PhaseSines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The drift sines must be the library's sinf to the bit, or a read position rounds differently now
// and then. The phases a drift oscillator takes lie in [0, 2 pi]; the sets below take every float
// next to the places where the computation changes course, and a sweep over the rest.
namespace
{
float nextUp (float x, int steps)
{
    return std::nextafter (x, steps > 0 ? 10.0f : -10.0f);
}

std::vector<float> phasesToCheck()
{
    std::vector<float> phases;

    // Every 397th float from 0 to past 2 pi (about 2.7 million).
    for (auto bits = floatBits (0.0f); bits <= floatBits (engine::twoPi + 0.01f); bits += 397)
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        phases.push_back (x);
    }

    // 2000 floats either side of the quadrant edges (pi / 4 + k pi / 2), of the bound below which
    // the reduction is skipped (0.75), and where the sine is left equal to the phase (2^-12).
    std::vector<float> edges{0.75f, 0x1p-12f};
    for (int k = 0; k < 4; ++k)
        edges.push_back ((float)(M_PI / 4.0 + k * M_PI / 2.0));
    for (const auto edge : edges)
    {
        auto below = edge, above = edge;
        for (int step = 0; step < 2000; ++step)
        {
            phases.push_back (below = nextUp (below, -1));
            phases.push_back (above = nextUp (above, 1));
        }
    }

    // Neighbouring lanes in different quadrants, so one register needs both polynomials.
    for (const auto x : {0.1f, 2.0f, 3.5f, 5.0f, 0.8f, 0.7f, 6.2f, 1.6f, 0.0f, engine::twoPi, 4.7f})
        phases.push_back (x);

    // A whole number of registers.
    while (phases.size() % 4 != 0)
        phases.push_back (1.0f);
    return phases;
}

int countDifferences (void (*sines) (float*, int))
{
    const auto phases = phasesToCheck();
    auto result = phases;
    sines (result.data(), (int)result.size());

    auto differences = 0;
    for (size_t i = 0; i < phases.size(); ++i)
    {
        if (floatBits (result[i]) != floatBits (std::sin (phases[i])))
        {
            if (++differences <= 5)
                ADD_FAILURE() << "sin (" << phases[i] << ") = " << std::sin (phases[i]) << ", got "
                              << result[i];
        }
    }
    return differences;
}
} // namespace

TEST (PhaseSines, EveryFormGivesTheLibrarySineToTheBit)
{
    EXPECT_EQ (countDifferences (phaseSines::inPlaceBaseline), 0);
    EXPECT_EQ (countDifferences (phaseSines::inPlace), 0);
    if (cpuFeatures::hasAvx2AndFma())
        EXPECT_EQ (countDifferences (phaseSines::inPlaceWide), 0);
    else
        std::cout << "[ note ] this CPU lacks AVX2 or FMA: the wide form was not run\n";
}

// A run's last register is computed whole, lanes past the count included: the results of the
// counted lanes must not depend on where the run ends.
TEST (PhaseSines, ARunsEndDoesNotChangeItsSines)
{
    std::vector<float> whole (8);
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = 0.9f * (float)i;
    auto cut = whole;
    phaseSines::inPlace (whole.data(), 8);
    phaseSines::inPlace (cut.data(), 5);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (floatBits (cut[i]), floatBits (whole[i])) << i;
}
