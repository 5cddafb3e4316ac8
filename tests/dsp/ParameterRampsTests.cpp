/*
 * Starts the ramps at the default settings, retargets them together and steps them one sample at a
 * time, noting the first step at which each is within tolerance of its target. The loop runs past
 * the longest ramp, so the final values also show whether a ramp stays where it landed.
 */
#include "dsp/ParameterRamps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every parameter moved at once at 44100 Hz: each ramp lands on its target in engine units after
// exactly its own number of steps (50 ms: 2205, 20 ms: 881, 30 ms: 1322), never earlier.
TEST (ParameterRamps, EachRampReachesItsEngineTargetInItsOwnNumberOfSteps)
{
    using namespace engine;
    auto raw = defaultRawValues();
    ParameterRamps ramps;
    // The values set below must differ from these starting ones, or a ramp would count as landed
    // at step 1.
    ramps.prepare (44100.0, DoublerSettings::fromRaw (raw));

    raw[detuneIndex] = 37.0f;
    raw[delayIndex] = 40.0f;
    raw[offsetIndex] = 25.0f;
    raw[spreadIndex] = 100.0f;
    raw[mixIndex] = 0.0f;
    raw[spaceIndex] = 70.0f;
    raw[outputTrimIndex] = -6.0f;
    raw[monoCheckIndex] = 1.0f;
    raw[bypassIndex] = 1.0f;
    raw[modeIndex] = 0.0f;
    ramps.setTargets (DoublerSettings::fromRaw (raw));

    struct Expected
    {
        Ramp ramp;
        float target;
        int steps;
    };
    // Delay 40 ms is 40 * 44.1 = 1764 samples, offset 25 ms is 1102.5, percentages become
    // fractions, and -6 dB is 10^(-0.3) = 0.501187.
    const Expected expected[]{{detuneRamp, 37.0f, 2205},   {delayRamp, 1764.0f, 2205},
                              {offsetRamp, 1102.5f, 2205}, {spreadRamp, 1.0f, 2205},
                              {mixRamp, 0.0f, 2205},       {spaceRamp, 0.7f, 2205},
                              {trimRamp, 0.501187f, 2205}, {monoCheckRamp, 1.0f, 881},
                              {bypassRamp, 1.0f, 881},     {driftRamp, 0.0f, 1322}};

    // Zero means not landed yet, so a ramp that never arrives fails the step comparison.
    std::array<int, numRamps> landed{};
    std::array<float, numRamps> last{};
    for (int step = 1; step <= 2300; ++step)
    {
        last = ramps.next();
        for (const auto& e : expected)
            if (landed[e.ramp] == 0 &&
                std::abs (last[e.ramp] - e.target) <= 1e-6f * std::max (1.0f, e.target))
                landed[e.ramp] = step;
    }

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.ramp);
        EXPECT_EQ (landed[e.ramp], e.steps);
        EXPECT_NEAR (last[e.ramp], e.target, 1e-6f * std::max (1.0f, e.target));
    }
}
} // namespace
