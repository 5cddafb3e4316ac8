/*
 * Computes the whole doubler for one sample before moving to the next. The cleaned input becomes a
 * low-cut mono feed for the voices and reflections; the voices are crossfaded, high-cut and placed
 * in stereo, then mono check, trim and bypass follow. prepare sets the ramps and clears state but
 * designs no filters, so setSettings must come after it and before process.
 */
#include "ReferenceChain.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float parameterRamp = 0.05f;
constexpr float switchRamp = 0.02f;
constexpr float modeRamp = 0.03f;
constexpr double filterQ = 0.7071;

// Kept in single precision and in this order of multiplication, since a regrouping can round
// differently. 40 ms at 44100 Hz gives 1764 samples.
float msToSamples (float ms, double sampleRate)
{
    return (ms * 0.001f) * static_cast<float> (sampleRate);
}

// At -100 dB and below the gain is exactly 0, not merely tiny.
float dbToGain (float db)
{
    return db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
}

// A NaN or infinity let through would stay in the filter state and the running averages long after
// the bad sample.
float finiteOrSilence (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}

float isOn (float raw)
{
    return raw > 0.5f ? 1.0f : 0.0f;
}

// A NaN value fails both comparisons and comes back unchanged.
float limit (float lower, float upper, float value)
{
    return value < lower ? lower : (upper < value ? upper : value);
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

    lowCutFilter.reset();
    highCutLeft.reset();
    highCutRight.reset();
    // -1 matches no real cutoff, so the next setSettings designs the filters even if the cutoffs
    // are the same as before.
    lastLowCutHz = -1.0f;
    lastHighCutHz = -1.0f;

    // Sets current and target value together, so playback starts at the settings without a glide.
    const auto startAt = [sampleRate] (LinearSmoother& smoother, float ramp, float value)
    {
        smoother.reset (sampleRate, ramp);
        smoother.setCurrentAndTargetValue (value);
    };

    startAt (detuneCents, parameterRamp, settings.detune);
    startAt (delaySamples, parameterRamp, msToSamples (settings.delay, sampleRate));
    startAt (offsetSamples, parameterRamp, msToSamples (settings.offset, sampleRate));
    startAt (spreadAmount, parameterRamp, settings.spread * 0.01f);
    startAt (mixAmount, parameterRamp, settings.mix * 0.01f);
    startAt (spaceAmount, parameterRamp, settings.space * 0.01f);
    startAt (trimGain, parameterRamp, dbToGain (settings.outputTrim));
    startAt (monoCheckAmount, switchRamp, isOn (settings.monoCheck));
    startAt (bypassAmount, switchRamp, isOn (settings.bypass));
    startAt (driftAmount, modeRamp, isOn (settings.mode));

    averages = {};
}

// Ramped parameters only get new targets here and glide in process. The cutoffs have no ramp: a
// changed one takes effect at once, and an unchanged one skips the redesign.
void ReferenceChain::setSettings (const Settings& settings)
{
    detuneCents.setTargetValue (settings.detune);
    delaySamples.setTargetValue (msToSamples (settings.delay, currentSampleRate));
    offsetSamples.setTargetValue (msToSamples (settings.offset, currentSampleRate));
    spreadAmount.setTargetValue (settings.spread * 0.01f);
    mixAmount.setTargetValue (settings.mix * 0.01f);
    spaceAmount.setTargetValue (settings.space * 0.01f);
    trimGain.setTargetValue (dbToGain (settings.outputTrim));
    monoCheckAmount.setTargetValue (isOn (settings.monoCheck));
    bypassAmount.setTargetValue (isOn (settings.bypass));
    driftAmount.setTargetValue (isOn (settings.mode));

    if (settings.lowCut != lastLowCutHz)
    {
        lowCutFilter.design (currentSampleRate, settings.lowCut, filterQ, BiquadFilter::Kind::highPass);
        lastLowCutHz = settings.lowCut;
    }

    // Both channels share one cutoff but need a filter each, because each keeps its own signal
    // history.
    if (settings.highCut != lastHighCutHz)
    {
        highCutLeft.design (currentSampleRate, settings.highCut, filterQ, BiquadFilter::Kind::lowPass);
        highCutRight.design (currentSampleRate, settings.highCut, filterQ, BiquadFilter::Kind::lowPass);
        lastHighCutHz = settings.highCut;
    }
}

float ReferenceChain::process (float* left, float* right, int numSamples)
{
    const auto maxWindow = 0.03f * static_cast<float> (currentSampleRate);
    // One-pole smoothing with a 0.3 s time constant: at 44100 Hz alpha is about 1 / 13230.
    const auto alpha = 1.0 - std::exp (-1.0 / (0.3 * currentSampleRate));
    auto blockPeak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto inL = finiteOrSilence (left[i]);
        const auto inR = finiteOrSilence (right[i]);

        // Every ramp advances exactly once per sample, even when its value has no effect, or its
        // length would no longer match the sample count.
        const auto detune = detuneCents.getNextValue();
        const auto delay = delaySamples.getNextValue();
        const auto offset = offsetSamples.getNextValue();
        const auto spread = spreadAmount.getNextValue();
        const auto mix = mixAmount.getNextValue();
        const auto space = spaceAmount.getNextValue();
        const auto drift = driftAmount.getNextValue();
        const auto monoCheck = monoCheckAmount.getNextValue();
        const auto bypass = bypassAmount.getNextValue();
        const auto trim = trimGain.getNextValue();

        const auto delayLeft = std::max (delay, 4.0f);
        const auto delayRight = delayLeft + offset;

        const auto feed = static_cast<float> (lowCutFilter.process ((inL + inR) * 0.5f));

        detuneRatios.setCents (detune);
        // Half a window back from the delay ends at 3 samples or later. A delay of 4 gives the
        // smallest window, 2; a delay of 882 at 44100 Hz would give 1758 and is capped at 1323.
        const auto windowLeft = limit (2.0f, maxWindow, 2.0f * (delayLeft - 3.0f));
        const auto windowRight = limit (2.0f, maxWindow, 2.0f * (delayRight - 3.0f));
        const auto staticL = staticLeft.process (feed, delayLeft, detuneRatios.down(), windowLeft);
        const auto staticR = staticRight.process (feed, delayRight, detuneRatios.up(), windowRight);

        // The distance of the upward ratio from 1 is passed to both drift voices.
        const auto deviation = detuneRatios.up() - 1.0f;
        const auto driftL = driftLeft.process (feed, delayLeft, deviation);
        const auto driftR = driftRight.process (feed, delayRight, deviation);

        // Drift 0 is the static voice, 1 the drifting one. Both run on every sample, so the one
        // faded out keeps its line and phase current for the next mode change.
        const auto copyL = staticL + (driftL - staticL) * drift;
        const auto copyR = staticR + (driftR - staticR) * drift;

        const auto filteredL = static_cast<float> (highCutLeft.process (copyL));
        const auto filteredR = static_cast<float> (highCutRight.process (copyR));

        const auto ambience = reflections.process (feed);

        const auto placed =
            placement.process ({filteredL, filteredR}, {inL, inR}, ambience, spread, mix, space);
        auto outL = placed.left;
        auto outR = placed.right;

        // The half-sum is taken before either side changes; otherwise the right side would blend
        // towards a sum containing the new left.
        const auto mono = (outL + outR) * 0.5f;
        outL = outL + (mono - outL) * monoCheck;
        outR = outR + (mono - outR) * monoCheck;

        outL = outL * trim;
        outR = outR * trim;

        // Comes after trim, so the dry signal is not scaled. It blends towards the cleaned input,
        // so a NaN sample is silent in bypass too.
        outL = outL + (inL - outL) * bypass;
        outR = outR + (inR - outR) * bypass;

        left[i] = outL;
        right[i] = outR;

        const auto magnitude = std::abs (outR) > std::abs (outL) ? std::abs (outR) : std::abs (outL);
        if (magnitude > blockPeak)
            blockPeak = magnitude;

        // Running means of the products of the final outputs, after bypass. They carry over
        // between calls until prepare clears them, whereas the peak starts at 0 in each call.
        averages.lr = averages.lr + ((double)outL * (double)outR - averages.lr) * alpha;
        averages.ll = averages.ll + ((double)outL * (double)outL - averages.ll) * alpha;
        averages.rr = averages.rr + ((double)outR * (double)outR - averages.rr) * alpha;
    }

    return blockPeak;
}
