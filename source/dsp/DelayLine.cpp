#include "DelayLine.h"

#include <algorithm>

void DelayLine::rebuild (double sampleRate, double seconds)
{
    const auto need = 16 + (long long)(sampleRate * seconds);
    long long newSize = 16;

    while (newSize < need)
        newSize *= 2;

    buffer.assign ((std::size_t)newSize, 0.0f);
    mask = (int)newSize - 1;
    writeIndex = 0;
}

float DelayLine::read (float d) const noexcept
{
    // max (lo, min (d, hi)) also turns a NaN delay into the lower bound.
    d = std::max (2.0f, std::min (d, (float)(mask - 4)));

    const auto i = (int)d;
    const auto f = d - (float)i;
    const auto t = 1.0f - f;
    const auto base = writeIndex - i;

    const auto y0 = buffer[(std::size_t) ((base - 3) & mask)];
    const auto y1 = buffer[(std::size_t) ((base - 2) & mask)];
    const auto y2 = buffer[(std::size_t) ((base - 1) & mask)];
    const auto y3 = buffer[(std::size_t) (base & mask)];

    // Catmull-Rom between y1 (t = 0) and y2 (t = 1).
    const auto a = (y2 - y0) * 0.5f;
    const auto b = a + (y1 - y2);
    const auto c = (y3 - y1) * 0.5f + (b + (y1 - y2));

    return ((c * t - (b + c)) * t + a) * t + y1;
}
