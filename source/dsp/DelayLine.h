#pragma once

#include "EngineConstants.h"

#include <array>
#include <vector>

// Power-of-two ring of floats with the four-point cubic fractional read, worked in runs: a run of up
// to maxRun samples is pushed at once and then read. The ring's first slots are written again after
// its end, so the samples that any read of a run needs lie side by side without wrapping.
//
// Reads clamp to [2, size - 5] of the ring a plain line of the same duration has (size - 1 is its
// mask), so they give the same samples whatever headroom this ring keeps for a run.
class DelayLine
{
public:
    static constexpr int maxRun = engine::chunkSize;

    // Sizes and clears the ring for sampleRate * seconds (see engine::lineSizeFor). The only place
    // that allocates; push and read need it first.
    void rebuild (double sampleRate, double seconds);

    void push (const float* x, int n) noexcept;

    // The signal d samples behind the newest sample as it was `back` pushes ago (d = 0 is that
    // sample), d fractional.
    float read (float d, int back = 0) const noexcept;

    // The reads of the run of n samples just pushed, one a sample: out[j] = read (positions[j],
    // n - 1 - j). Four at a time where the lanes allow; out may be positions itself.
    void readRun (const float* positions, int n, float* out) const noexcept;

    // Fixed taps over the run of n samples just pushed: sum[j] is the sum of the taps' reads times
    // their gains, added in tap order, for sample j of the run.
    using Taps = std::array<float, engine::numTaps>;
    void readTaps (const Taps& delays, const Taps& gains, int n, float* sum) const noexcept;

    // The ring of the plain line: the reads' bounds follow from it.
    int size() const noexcept { return plainSize; }

private:
    // The slots after the ring's end that repeat its first ones: a run's reads reach at most this
    // far past a slot of the ring.
    static constexpr int mirrored = maxRun + 4;

    const float* rowFor (float d, int back, float& t) const noexcept;

    std::vector<float> data;
    int mask = 0, writeIndex = 0, plainSize = 0;
    float farthest = 0.0f;
};
