#pragma once

#include "DelayLine.h"

#include <array>

// Fixed-ratio pitch shifter over a shared delay line: two read taps half a window apart sweep
// through the window at 1 - ratio samples per sample and are crossfaded with a raised cosine, so
// the copy plays back at the ratio. The phase runs in double precision.
class StaticVoice
{
public:
    // Phase back to 0.5, which puts the whole weight on the tap at the delay itself; windows of at
    // most 30 ms at this rate.
    void reset (double sampleRate) noexcept;

    // The copy of the run of n samples just pushed into line: read around delays[j] samples behind
    // and played back at ratios[j]. The delays must leave room for the window (at least 4 samples).
    // steady: the delays and ratios hold still over the run.
    void process (const DelayLine& line, const float* delays, const float* ratios, int n, bool steady,
                  float* out) noexcept;

    // For a voice that is not heard: the phase moves on exactly as process would move it.
    void skip (const float* delays, const float* ratios, int n, bool steady) noexcept;

private:
    void setStep (float ratio, float w) noexcept
    {
        if (ratio != lastRatio || w != lastWindow)
        {
            lastRatio = ratio;
            lastWindow = w;
            step = (double)(1.0f - ratio) / (double)w;
        }
    }
    void trackPhase (const float* delays, const float* ratios, int n, bool steady) noexcept;
    // The phase after n steps of the current step, the phase before each step in phasesOut if given.
    double advance (int n, float* phasesOut) const noexcept;

    double phase = 0.5;
    double step = 0.0; // the phase step, which only changes with ratio and window
    float lastRatio = -1.0f, lastWindow = -1.0f;
    float maxWindow = 0.0f;

    using Run = std::array<float, DelayLine::maxRun>;
    Run window{}, phases{}, tapA{}, tapB{};
};
