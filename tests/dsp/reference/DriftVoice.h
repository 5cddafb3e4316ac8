#pragma once

#include "DelayLine.h"
#include "dsp/EngineConstants.h"

namespace reference
{
// The plain drift voice: a line of its own whose read position is swept by two slow sines, one
// sample at a time.
class DriftVoice
{
public:
    explicit DriftVoice (const engine::DriftOscillators& oscillators) noexcept;

    // 0.2 s line, oscillators back at their start phases.
    void rebuild (double sampleRate);

    // Pushes feed and returns the copy read around `delay` samples; at the common peak of the two
    // sines the playback ratio reaches 1 +/- deviation, unless the depth has to be reduced to stay 3
    // samples behind the newest sample.
    float process (float feed, float delay, float deviation) noexcept;

private:
    DelayLine line;
    engine::DriftOscillators oscillators;
    float sampleRate = 44100.0f;
    float increment1 = 0.0f, increment2 = 0.0f;
    float phase1, phase2;
};
} // namespace reference
