#pragma once

#include "DelayLine.h"

// Delay line whose read position is swept by two slow sines, so the pitch of
// the copy floats around the pitch of the input. Fully deterministic: the
// oscillators restart at their start phases on every rebuild.
class DriftVoice
{
public:
    // Rates in Hz, start phases in radians.
    DriftVoice (float rate1, float rate2, float startPhase1, float startPhase2) noexcept;

    // 0.2 s line, oscillators back at their start phases.
    void rebuild (double sampleRate);

    // Pushes feed and returns the copy read around `delay` samples; at the common
    // peak of the two sines the playback ratio reaches 1 +/- deviation, unless the
    // depth has to be reduced to stay 3 samples behind the newest sample.
    float process (float feed, float delay, float deviation) noexcept;

private:
    static constexpr float twoPi = 6.2831855f;

    DelayLine line;
    float sampleRate = 44100.0f;
    float rate1, rate2;
    float increment1 = 0.0f, increment2 = 0.0f;
    float startPhase1, startPhase2;
    float phase1, phase2;
};
