#pragma once

#include "DoublerSettings.h"
#include "LinearSmoother.h"

#include <array>

// The ten parameter ramps, in engine::Ramp order: each glides to its target from the settings, in
// engine units, over its own length (50, 20 or 30 ms).
class ParameterRamps
{
public:
    // Lengths for the rate; every ramp starts at its target, so nothing glides from zero.
    void prepare (double sampleRate, const DoublerSettings& settings) noexcept;

    // New targets; a ramp whose target did not move keeps going.
    void setTargets (const DoublerSettings& settings) noexcept;

    // One step of every ramp.
    std::array<float, engine::numRamps> next() noexcept;

    // The next n values of ramp r, as n steps would give them. Returns true when they are all its
    // target (it was not gliding).
    bool fill (engine::Ramp r, float* dest, int n) noexcept { return ramps[r].fill (dest, n); }

private:
    double sampleRate = 44100.0;
    std::array<LinearSmoother, engine::numRamps> ramps;
};
