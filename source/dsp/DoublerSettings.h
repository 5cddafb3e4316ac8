#pragma once

#include "EngineConstants.h"
#include "plugin/ParameterTable.h"

#include <array>

// The parameter values the engine runs with, in their own units: cents, ms, percent, dB, Hz; the
// switches and the mode as 0 or 1. The one way in from the parameters, for the plug-in, the tests,
// the benchmarks and the factory presets alike.
struct DoublerSettings
{
    float detune = 0.0f, delay = 0.0f, offset = 0.0f, spread = 0.0f, mix = 0.0f, lowCut = 0.0f;
    float highCut = 0.0f, space = 0.0f, mode = 0.0f, monoCheck = 0.0f, outputTrim = 0.0f, bypass = 0.0f;

    using RawValues = std::array<float, numParameters>;

    // From raw parameter values in parameterTable order.
    static DoublerSettings fromRaw (const RawValues& raw) noexcept;

    // What the ten ramps glide to, in engine units at this rate (see engine::Ramp): delays in
    // samples, amounts from 0 to 1, the trim as a linear gain, switches and mode as 0 or 1.
    std::array<float, engine::numRamps> rampTargets (double sampleRate) const noexcept;
};
