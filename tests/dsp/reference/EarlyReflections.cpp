/*
 * Feeds one mono sample into a line that both sides share, sums the weighted taps of each side and
 * carries each sum through its own allpass pair and smoother. rebuild must run first, because the
 * allpass buffers are empty until then.
 */
#include "EarlyReflections.h"

#include "dsp/EngineConstants.h"

#include <cmath>

namespace reference
{
float EarlyReflections::Allpass::process (float v) noexcept
{
    const auto d = buffer[(std::size_t)index];
    const auto w = engine::allpassGain * d + v;
    buffer[(std::size_t)index] = w;

    if (++index == (int)buffer.size())
        index = 0;

    // With g for the gain, an impulse of 1 comes out as -g at once and as 1 - g * g one buffer
    // length later.
    return d - engine::allpassGain * w;
}

void EarlyReflections::rebuild (double sampleRate)
{
    const auto rate = (float)sampleRate;

    line.rebuild (sampleRate, engine::reflectionLineSeconds);

    tapTimeLeft = engine::tapDelays (rate, engine::tapsLeft);
    tapTimeRight = engine::tapDelays (rate, engine::tapsRight);

    for (std::size_t j = 0; j < allpass.size(); ++j)
    {
        allpass[j].buffer.assign ((std::size_t)engine::allpassLength (rate, engine::allpassSeconds[j]), 0.0f);
        allpass[j].index = 0;
    }

    lowpassCoeff = engine::ambienceLowPassCoeff (rate);
    lowpassLeft = 0.0f;
    lowpassRight = 0.0f;
}

ScopeFrame EarlyReflections::process (float feed) noexcept
{
    line.push (feed);

    auto sumL = 0.0f;
    auto sumR = 0.0f;

    for (std::size_t j = 0; j < engine::numTaps; ++j)
    {
        sumL = line.read (tapTimeLeft[j]) * engine::tapsLeft.gains[j] + sumL;
        sumR = line.read (tapTimeRight[j]) * engine::tapsRight.gains[j] + sumR;
    }

    const auto yL = allpass[1].process (allpass[0].process (sumL));
    const auto yR = allpass[3].process (allpass[2].process (sumR));

    // Moves the state by a fixed fraction of its distance to the input: a coefficient of 0.25 and
    // a steady input of 1 would give 0.25, then 0.4375.
    lowpassLeft = (yL - lowpassLeft) * lowpassCoeff + lowpassLeft;
    lowpassRight = (yR - lowpassRight) * lowpassCoeff + lowpassRight;

    return {lowpassLeft, lowpassRight};
}
} // namespace reference
