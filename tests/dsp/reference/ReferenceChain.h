#pragma once

#include "DriftVoice.h"
#include "EarlyReflections.h"
#include "StaticVoice.h"
#include "dsp/CutFilters.h"
#include "dsp/DoublerSettings.h"
#include "dsp/ParameterRamps.h"

#include <array>

// The doubler chain in its plain form: every stage once per sample, in order, each voice with its
// own line, every ramp stepped sample by sample, every ratio and gain computed afresh each sample.
// The stored chain outputs pin this arithmetic, and DoublerChain is measured against it.
class ReferenceChain
{
public:
    using Settings = DoublerSettings;

    struct Averages
    {
        double lr = 0.0, ll = 0.0, rr = 0.0;
    };

    void prepare (double sampleRate, const Settings& settings);
    void setSettings (const Settings& settings);

    // Same contract as DoublerChain::process: in place, both channels, returns the block peak.
    float process (float* left, float* right, int numSamples);

    Averages getAverages() const { return averages; }

private:
    double currentSampleRate = 44100.0;

    CutFilters filters;

    reference::StaticVoice staticLeft, staticRight;
    reference::DriftVoice driftLeft{engine::driftLeft}, driftRight{engine::driftRight};
    reference::EarlyReflections reflections;

    ParameterRamps ramps;
    Averages averages;
};
