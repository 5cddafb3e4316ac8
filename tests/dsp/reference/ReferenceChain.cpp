/*
 * Processes stereo audio in place, sample by sample: the inputs are summed to one filtered feed,
 * which drives four delayed voices and the reflections, and the result is panned, mixed with the
 * dry input, trimmed and metered. prepare has to run before process because it sizes the lines.
 * setSettings belongs after prepare too, since it works out the filters from the sample rate
 * stored there.
 */
#include "ReferenceChain.h"

#include <algorithm>
#include <cmath>

namespace
{
// One NaN or infinity let in would linger in recursive state such as the meter averages, so it is
// replaced before anything reads it.
float finiteOrSilence (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

void ReferenceChain::prepare (double sampleRate, const Settings& settings)
{
    currentSampleRate = sampleRate;

    staticLeft.rebuild (sampleRate);
    staticRight.rebuild (sampleRate);
    driftLeft.rebuild (sampleRate);
    driftRight.rebuild (sampleRate);
    reflections.rebuild (sampleRate);

    filters.reset();

    ramps.prepare (sampleRate, settings);

    averages = {};
}

void ReferenceChain::setSettings (const Settings& settings)
{
    ramps.setTargets (settings);

    filters.update (currentSampleRate, settings.lowCut, settings.highCut);
}

float ReferenceChain::process (float* left, float* right, int numSamples)
{
    using namespace engine;
    const auto maxWindow = maxWindowSeconds * (float)currentSampleRate;
    // After meterSeconds of a steady input the averages have covered 1 - 1/e, about 63 %, of the
    // way to it, at any sample rate.
    const auto alpha = 1.0 - std::exp (-1.0 / (meterSeconds * currentSampleRate));
    auto blockPeak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto inL = finiteOrSilence (left[i]);
        const auto inR = finiteOrSilence (right[i]);

        const auto v = ramps.next();

        const auto delayLeft = std::max (v[delayRamp], minimumCopyDelay);
        const auto delayRight = delayLeft + v[offsetRamp];

        const auto feed = (float)filters.lowCut.process ((inL + inR) * 0.5f);

        // 1200 cents make an octave, so 10 cents give 1.0058 upwards and 0.9942 downwards. The
        // drift voices take the excess over 1, here 0.0058, as their deviation.
        const auto ratioDown = std::exp2 (-v[detuneRamp] / 1200.0f);
        const auto ratioUp = std::exp2 (v[detuneRamp] / 1200.0f);
        const auto staticL =
            staticLeft.process (feed, delayLeft, ratioDown, windowFor (delayLeft, maxWindow));
        const auto staticR =
            staticRight.process (feed, delayRight, ratioUp, windowFor (delayRight, maxWindow));
        const auto driftL = driftLeft.process (feed, delayLeft, ratioUp - 1.0f);
        const auto driftR = driftRight.process (feed, delayRight, ratioUp - 1.0f);

        // Both voice kinds run whatever the ramp says, so their lines are already filled when a
        // crossfade between them begins.
        const auto a = (float)filters.highCutLeft.process (staticL + (driftL - staticL) * v[driftRamp]);
        const auto b = (float)filters.highCutRight.process (staticR + (driftR - staticR) * v[driftRamp]);

        const auto ambience = reflections.process (feed);

        // Placement and mix: constant-power pan of the copies, constant-power mix with the dry voice.
        const auto theta = (1.0f - v[spreadRamp]) * quarterPi;
        const auto phi = v[mixRamp] * quarterPi;
        const auto cs = std::cos (theta), sn = std::sin (theta);
        const auto dry = std::cos (phi), wet = std::sin (phi);
        const auto e = ambienceGain * v[spaceRamp];
        auto outL = (sn * b + cs * a) * wet + dry * inL + e * ambience.left;
        auto outR = (cs * b + sn * a) * wet + dry * inR + e * ambience.right;

        const auto mono = (outL + outR) * 0.5f;
        outL = (outL + (mono - outL) * v[monoCheckRamp]) * v[trimRamp];
        outR = (outR + (mono - outR) * v[monoCheckRamp]) * v[trimRamp];

        // Bypass blends in after mono check and trim, so at 1 neither affects the output, and the
        // meters below then follow the input.
        outL = outL + (inL - outL) * v[bypassRamp];
        outR = outR + (inR - outR) * v[bypassRamp];

        left[i] = outL;
        right[i] = outR;

        blockPeak = std::max ({blockPeak, std::abs (outL), std::abs (outR)});
        averages.lr = averages.lr + ((double)outL * (double)outR - averages.lr) * alpha;
        averages.ll = averages.ll + ((double)outL * (double)outL - averages.ll) * alpha;
        averages.rr = averages.rr + ((double)outR * (double)outR - averages.rr) * alpha;
    }

    return blockPeak;
}
