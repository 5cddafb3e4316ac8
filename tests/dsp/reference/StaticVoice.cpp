/*
 * Shifts pitch by sliding two crossfaded taps over a delay window, with one phase kept between
 * calls to place both.
 */
#include "StaticVoice.h"

#include "dsp/EngineConstants.h"

#include <cmath>

namespace reference
{
void StaticVoice::rebuild (double sampleRate)
{
    line.rebuild (sampleRate, engine::voiceLineSeconds);
    phase = 0.5;
}

float StaticVoice::process (float feed, float delay, float ratio, float window) noexcept
{
    line.push (feed);

    const auto p = (float)phase;
    auto q = p + 0.5f;

    if (q >= 1.0f)
        q = q - 1.0f;

    // g is 0 at p = 0 and 1 at p = 0.5, so each tap has no weight at the moment it jumps from one
    // end of the window to the other.
    const auto g = 0.5f - 0.5f * std::cos (engine::twoPi * p);
    const auto out =
        line.read (delay + (q - 0.5f) * window) * (1.0f - g) + line.read (delay + (p - 0.5f) * window) * g;

    // A non-finite step (zero window) would leave the phase NaN until the next rebuild.
    const auto step = (double)(1.0f - ratio) / (double)window;

    if (std::isfinite (step))
    {
        phase = phase + step;
        phase = phase - std::floor (phase);
    }

    return out;
}
} // namespace reference
