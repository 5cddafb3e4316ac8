#pragma once

#include "DelayLine.h"

#include <array>

// A copy read from a shared delay line at a position swept by two slow sines, so its pitch floats
// around the pitch of the input. Fully deterministic: the sines restart at their start phases on
// every reset.
class DriftVoice
{
public:
    explicit DriftVoice (const engine::DriftOscillators& oscillators) noexcept;

    // Sines back at their start phases, their increments for this rate.
    void reset (double sampleRate) noexcept;

    // The copy of the run of n samples just pushed into line: read around delays[j] samples behind.
    // At the common peak of the sines the playback ratio reaches 1 +/- deviations[j], unless the
    // depth has to shrink to stay 3 samples behind the newest sample. steady: the delays and
    // deviations hold still over the run.
    void process (const DelayLine& line, const float* delays, const float* deviations, int n, bool steady,
                  float* out) noexcept;

    // For a voice that is not heard: the sines move on as process would move them.
    void skip (int n) noexcept;

private:
    void setDepths (float deviation, float delay) noexcept
    {
        if (deviation != lastDeviation || delay != lastDelay)
            computeDepths (deviation, delay);
    }
    void computeDepths (float deviation, float delay) noexcept;

    engine::DriftOscillators oscillators;
    float sampleRate = 44100.0f;
    float increment1 = 0.0f, increment2 = 0.0f, phase1 = 0.0f, phase2 = 0.0f;

    // The sines' depths, which only change with deviation and delay.
    float lastDeviation = -1.0f, lastDelay = -1.0f, depth1 = 0.0f, depth2 = 0.0f;

    // The sines are worked out four at a time over whole registers of these.
    using Run = std::array<float, DelayLine::maxRun>;
    static_assert (DelayLine::maxRun % 4 == 0);
    Run sine1{}, sine2{}, positions{};
};
