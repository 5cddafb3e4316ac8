#include "PhaseSteps.h"

#include "EngineConstants.h"

#include <algorithm>
#include <cmath>

using engine::twoPi;

float phaseSteps::stepped (float phase, float increment) noexcept
{
    phase = phase + increment;
    return phase > twoPi ? phase - twoPi : phase;
}

namespace
{
// How many steps from phase on, counted safely short, each add exactly delta. While the sums stay
// below the next power of two, each rounds to the same grid, so each adds the same amount: the
// increment rounded to the grid, or, when the increment lies halfway between two grid points, the
// amount that keeps the last bit even, which the first step settles. Two steps that agree show
// which case holds. Below 2 pi nothing wraps.
int steadySteps (float phase, float increment, float& delta) noexcept
{
    if (!(phase > 0.0f))
        return 0;

    int exponent;
    std::frexp (phase, &exponent);
    const auto top = std::ldexp (1.0, exponent);

    delta = phaseSteps::stepped (phase, increment) - phase;
    const auto next = phase + delta;
    if (!(delta > 0.0f) || phaseSteps::stepped (next, increment) - next != delta)
        return 0;

    // Step j (from 1) adds delta while phase + (j - 1) delta + increment < top and phase + j delta
    // <= 2 pi; the doubles hold these sums exactly, the quotients within far less than one step.
    const auto p = (double)phase, d = (double)delta;
    const auto belowTop = std::floor ((top - p - (double)increment) / d);
    const auto belowWrap = std::floor (((double)twoPi - p) / d);
    return (int)std::max (0.0, std::min (belowTop, belowWrap) - 1.0);
}
} // namespace

float phaseSteps::run (float phase, float increment, int count, float* phases) noexcept
{
    for (int done = 0; done < count;)
    {
        if (phases != nullptr)
            phases[done] = phase;
        phase = stepped (phase, increment);
        ++done;

        // A steady stretch is one multiply and add a sample, with no step waiting on the last one:
        // phase + j delta lies on the grid, so it is exact, as the sums one at a time are.
        float delta;
        const auto steady = std::min (count - done, steadySteps (phase, increment, delta));
        if (steady > 0)
        {
            if (phases != nullptr)
                for (int j = 0; j < steady; ++j)
                    phases[done + j] = phase + (float)j * delta;
            phase = phase + (float)steady * delta;
            done += steady;
        }
    }
    return phase;
}
