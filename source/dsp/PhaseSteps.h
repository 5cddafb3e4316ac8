#pragma once

#include "EngineConstants.h"

#include <algorithm>
#include <cmath>

// Oscillator phases moved on by a fixed step once a sample, in the precision and with the wrap the
// per-sample form uses, and giving the same value at every step: the voices' read positions depend on
// every bit. Where each step adds the same amount, a stretch is taken as phase + j delta, which is
// exact, so no step waits on the sum before it.
namespace phaseSteps
{
// How many steps from phase on, counted safely short, add exactly delta each. While the sums stay
// within the phase's binade (between the powers of two around it), each rounds to the same grid, so
// each adds the same amount: the increment rounded to the grid, or, when the increment lies halfway
// between two grid points, the amount that keeps the last bit even, which the first step settles.
// Two steps that agree show which case holds. Inside the binade step does not wrap, as long as the
// sums also stay below ceiling.
template <typename T, typename Step>
int steadySteps (T phase, T increment, const Step& step, double ceiling, T& delta) noexcept
{
    if (!(phase > T (0)))
        return 0;

    int exponent;
    std::frexp (phase, &exponent);
    const auto top = std::ldexp (1.0, exponent), bottom = 0.5 * top;

    delta = step (phase) - phase;
    const auto next = phase + delta;
    if (!(delta != T (0) && step (next) - next == delta))
        return 0;

    // Step j (from 1) adds delta while phase + (j - 1) delta + increment stays in the binade and
    // phase + j delta < ceiling. The quotients are within far less than a step of the exact ones
    // wherever they are small enough to matter, and the count stops a step short of either edge.
    const auto p = (double)phase, d = (double)delta, i = (double)increment;
    const auto room = d > 0.0 ? std::min (std::floor ((top - p - i) / d), std::floor ((ceiling - p) / d))
                              : std::floor ((p + i - bottom) / -d);
    // A tiny step could give more steps than an int holds; no caller asks for a billion.
    return (int)std::min (std::max (0.0, room - 1.0), 1.0e9);
}

// The phase after count calls of step from phase; phases, when not null, receives the phase before
// each step, as a float. step (p) must be p + increment, wrapped without touching sums that lie inside
// a binade and below ceiling.
template <typename T, typename Step>
T run (T phase, T increment, int count, float* phases, const Step& step, double ceiling) noexcept
{
    for (int done = 0; done < count;)
    {
        if (phases != nullptr)
            phases[done] = (float)phase;
        phase = step (phase);
        ++done;

        T delta;
        const auto steady = std::min (count - done, steadySteps (phase, increment, step, ceiling, delta));
        if (steady > 0)
        {
            if (phases != nullptr)
                for (int j = 0; j < steady; ++j)
                    phases[done + j] = (float)(phase + (T)j * delta);
            phase = phase + (T)steady * delta;
            done += steady;
        }
    }
    return phase;
}

// A drift sine's phase: a float that wraps above 2 pi.
inline float stepped (float phase, float increment) noexcept
{
    phase = phase + increment;
    return phase > engine::twoPi ? phase - engine::twoPi : phase;
}

inline float run (float phase, float increment, int count, float* phases) noexcept
{
    return run (
        phase, increment, count, phases, [increment] (float p) { return stepped (p, increment); },
        (double)engine::twoPi);
}
} // namespace phaseSteps
