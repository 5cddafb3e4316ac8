/*
 * Sizes the ring and reads between its samples with a four-point cubic; wrapping by mask needs a
 * power-of-two size.
 */
#include "DelayLine.h"

#include "dsp/CubicInterpolation.h"
#include "dsp/EngineConstants.h"

namespace reference
{
void DelayLine::rebuild (double sampleRate, double seconds)
{
    const auto size = engine::lineSizeFor (sampleRate, seconds);
    buffer.assign ((std::size_t)size, 0.0f);
    mask = (int)size - 1;
    writeIndex = 0;
}

float DelayLine::read (float d) const noexcept
{
    d = cubic::clampPosition (d, (float)(mask - 4));

    const auto i = (int)d;
    // d = 5.25 gives t = 0.75: three quarters of the way from the sample 6 behind the newest to
    // the one 5 behind.
    const auto t = 1.0f - (d - (float)i);
    const auto base = writeIndex - i;

    return cubic::interpolate (
        buffer[(std::size_t) ((base - 3) & mask)], buffer[(std::size_t) ((base - 2) & mask)],
        buffer[(std::size_t) ((base - 1) & mask)], buffer[(std::size_t) (base & mask)], t);
}
} // namespace reference
