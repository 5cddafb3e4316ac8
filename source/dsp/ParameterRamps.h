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

    // The next n values (at most engine::chunkSize) of every ramp, as n steps would give them, into
    // the ramp's chunk.
    void advance (int n) noexcept;

    const float* chunk (engine::Ramp r) const noexcept { return chunks[r].data(); }

    // The ramp's chunk holds its target throughout: it was not gliding.
    bool steady (engine::Ramp r) const noexcept { return held[r] > 0; }

    // Steady, and its chunk is the one the last advance left: what was worked out from it holds.
    bool unchanged (engine::Ramp r) const noexcept { return unchangedFlags[r]; }

private:
    double sampleRate = 44100.0;
    std::array<LinearSmoother, engine::numRamps> ramps;

    std::array<std::array<float, engine::chunkSize>, engine::numRamps> chunks{};
    std::array<int, engine::numRamps> held{}; // how many leading values of the chunk are the target
    std::array<bool, engine::numRamps> unchangedFlags{};
};
