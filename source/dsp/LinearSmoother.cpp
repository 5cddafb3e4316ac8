/*
 * Ramps a value linearly over a counted number of steps, singly or a run at once.
 */
#include "LinearSmoother.h"

#include <algorithm>
#include <cmath>
#include <limits>

void LinearSmoother::reset (double sampleRate, double rampSeconds) noexcept
{
    stepsToTarget = (int)std::floor (rampSeconds * sampleRate);
    // A ramp still running ends here, at its target.
    setCurrentAndTargetValue (target);
}

void LinearSmoother::setTargetValue (float value) noexcept
{
    // Newer JUCE versions ignore an approximately equal target the same way (7.0.5 only an equal one).
    const auto scale = std::max (std::abs (target), std::abs (value));
    if (std::abs (target - value) <=
        std::max (std::numeric_limits<float>::min(), std::numeric_limits<float>::epsilon() * scale))
        return;

    if (stepsToTarget <= 0)
    {
        setCurrentAndTargetValue (value);
        return;
    }

    target = value;
    countdown = stepsToTarget;
    // From 0 to 1 in 4 steps: 0.25, 0.5, 0.75, then the target itself, so no rounding error
    // remains.
    step = (target - current) / (float)countdown;
}

bool LinearSmoother::fill (float* dest, int numSamples) noexcept
{
    // Taken before the loop: a run in which the ramp ends still returns false, as it begins with
    // glide values.
    const auto steady = countdown <= 0;
    auto i = 0;

    for (; i < numSamples && countdown > 0; ++i)
        dest[i] = getNextValue();

    std::fill (dest + i, dest + numSamples, target);
    return steady;
}
