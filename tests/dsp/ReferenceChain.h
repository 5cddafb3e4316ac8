#pragma once

#include "dsp/BiquadFilter.h"
#include "dsp/DetuneRatios.h"
#include "dsp/DoublerChain.h"
#include "dsp/DriftVoice.h"
#include "dsp/EarlyReflections.h"
#include "dsp/LinearSmoother.h"
#include "dsp/StaticVoice.h"
#include "dsp/StereoPlacement.h"

// The doubler chain in its plain form: every stage once per sample, in order, each voice with its
// own line, every ramp stepped sample by sample. The stored chain outputs pin this arithmetic, and
// DoublerChain is measured against it.
class ReferenceChain
{
public:
    using Settings = DoublerChain::Settings;

    void prepare (double sampleRate, const Settings& settings);
    void setSettings (const Settings& settings);

    // Same contract as DoublerChain::process: in place, both channels, returns the block peak.
    float process (float* left, float* right, int numSamples);

    DoublerChain::Averages getAverages() const { return averages; }

private:
    double currentSampleRate = 44100.0;

    BiquadFilter lowCutFilter, highCutLeft, highCutRight;
    float lastLowCutHz = -1.0f, lastHighCutHz = -1.0f;

    StaticVoice staticLeft, staticRight;
    DriftVoice driftLeft{0.83f, 1.7f, 0.0f, 1.3f};
    DriftVoice driftRight{1.07f, 2.3f, 2.1f, 0.4f};
    EarlyReflections reflections;

    LinearSmoother detuneCents, delaySamples, offsetSamples, spreadAmount, mixAmount, spaceAmount, trimGain,
        monoCheckAmount, bypassAmount, driftAmount;

    DoublerChain::Averages averages;
    DetuneRatios detuneRatios;
    StereoPlacement placement;
};
