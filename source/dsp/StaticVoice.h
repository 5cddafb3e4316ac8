#pragma once

#include "DelayLine.h"

// Fixed-ratio pitch shifter: two read taps half a window apart sweep through
// the window and are crossfaded with a raised cosine.
class StaticVoice
{
public:
    // 0.2 s line, taps restarted with full weight on the one at the delay itself.
    void rebuild (double sampleRate);

    // Pushes feed and returns the copy read around `delay` samples, played back at
    // `ratio`, with a window of `window` samples (>= 2 and <= 2 * (delay - 3),
    // which keeps both taps at least 3 samples behind the newest sample).
    float process (float feed, float delay, float ratio, float window) noexcept;

private:
    DelayLine line;
    double phase = 0.5;
};
