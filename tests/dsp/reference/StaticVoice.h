#pragma once

#include "DelayLine.h"

namespace reference
{
// The plain fixed-ratio pitch shifter: two read taps half a window apart sweep through the window
// and are crossfaded with a raised cosine, one sample at a time on a line of its own.
class StaticVoice
{
public:
    // 0.2 s line, taps restarted with full weight on the one at the delay itself.
    void rebuild (double sampleRate);

    // Pushes feed and returns the copy read around `delay` samples, played back at `ratio`, with a
    // window of `window` samples.
    float process (float feed, float delay, float ratio, float window) noexcept;

private:
    DelayLine line;
    double phase = 0.5;
};
} // namespace reference
