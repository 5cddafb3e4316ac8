/*
 * Turns raw parameter values into settings by table index, then into the units the ramps glide in;
 * detune stays in cents, and the two cut-offs have no ramp.
 */
#include "DoublerSettings.h"

#include <cmath>

namespace
{
// In single precision: (ms x 0.001) x the rate rounded to float.
float msToSamples (float ms, double sampleRate)
{
    return (ms * 0.001f) * (float)sampleRate;
}

float dbToGain (float db)
{
    // 0 dB gives exactly 1, which OutputStage::passesThrough compares for; -20 dB gives 0.1, and
    // -100 dB or less gives 0.
    return db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
}

float isOn (float raw)
{
    // Exactly 0.5 counts as off. The result is exactly 0 or 1, so later stages can compare a
    // finished ramp with ==.
    return raw > 0.5f ? 1.0f : 0.0f;
}
} // namespace

DoublerSettings DoublerSettings::fromRaw (const RawValues& raw) noexcept
{
    DoublerSettings s;
    s.detune = raw[detuneIndex];
    s.delay = raw[delayIndex];
    s.offset = raw[offsetIndex];
    s.spread = raw[spreadIndex];
    s.mix = raw[mixIndex];
    s.lowCut = raw[lowCutIndex];
    s.highCut = raw[highCutIndex];
    s.space = raw[spaceIndex];
    s.mode = raw[modeIndex];
    s.monoCheck = raw[monoCheckIndex];
    s.outputTrim = raw[outputTrimIndex];
    s.bypass = raw[bypassIndex];
    return s;
}

std::array<float, engine::numRamps> DoublerSettings::rampTargets (double sampleRate) const noexcept
{
    using namespace engine;
    std::array<float, numRamps> t{};
    t[detuneRamp] = detune;
    t[delayRamp] = msToSamples (delay, sampleRate);
    t[offsetRamp] = msToSamples (offset, sampleRate);
    t[spreadRamp] = spread * 0.01f;
    t[mixRamp] = mix * 0.01f;
    t[spaceRamp] = space * 0.01f;
    t[trimRamp] = dbToGain (outputTrim);
    t[monoCheckRamp] = isOn (monoCheck);
    t[bypassRamp] = isOn (bypass);
    t[driftRamp] = isOn (mode);
    return t;
}
