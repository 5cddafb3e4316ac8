#include "DelayLine.h"

#include "CubicInterpolation.h"

void DelayLine::rebuild (double sampleRate, double seconds)
{
    const auto nominal = engine::lineSizeFor (sampleRate, seconds);
    plainSize = (int)nominal;
    farthest = (float)(nominal - 5);

    // A run is pushed whole before it is read, so the ring keeps that many slots more.
    auto size = nominal;
    while (size < nominal + maxRun + 8)
        size *= 2;

    data.assign ((std::size_t) (2 * size), 0.0f);
    mask = (int)size - 1;
    writeIndex = 0;
}

void DelayLine::push (const float* x, int n) noexcept
{
    const auto size = mask + 1;
    for (int j = 0; j < n; ++j)
    {
        data[(std::size_t)writeIndex] = x[j];
        data[(std::size_t) (writeIndex + size)] = x[j];
        writeIndex = (writeIndex + 1) & mask;
    }
}

// The four samples around a read and its t.
const float* DelayLine::rowFor (float d, int back, float& t) const noexcept
{
    d = cubic::clampPosition (d, farthest);
    const auto i = (int)d;
    t = 1.0f - (d - (float)i);
    return data.data() + ((writeIndex - back - i - 3) & mask);
}

float DelayLine::read (float d, int back) const noexcept
{
    float t;
    const auto* y = rowFor (d, back, t);
    return cubic::interpolate (y[0], y[1], y[2], y[3], t);
}

void DelayLine::readRun (const float* positions, int n, float* out) const noexcept
{
    const Lanes4 farthestLanes (farthest), one (1.0f);
    auto j = 0;

    for (; j + 4 <= n; j += 4)
    {
        // Lane k reads as the line stood n - 1 - j - k pushes ago.
        int slot[4];
        const auto d = cubic::clampPosition (Lanes4::load (positions + j), farthestLanes);
        const auto t = one - d.splitToSlots (writeIndex - (n - 1 - j) - 3, mask, slot);

        const auto* base = data.data();
        const float* const rows[4]{base + slot[0], base + slot[1], base + slot[2], base + slot[3]};
        Lanes4 y[4];
        Lanes4::transposed (rows, y);
        cubic::interpolate (y[0], y[1], y[2], y[3], t).store (out + j);
    }

    for (; j < n; ++j)
        out[j] = read (positions[j], n - 1 - j);
}

void DelayLine::readTaps (const Taps& delays, const Taps& gains, int n, float* sum) const noexcept
{
    std::array<const float*, engine::numTaps> y;
    Taps t;

    for (std::size_t k = 0; k < engine::numTaps; ++k)
        y[k] = rowFor (delays[k], n - 1, t[k]);

    // The taps are fixed, so each one's four samples move along by one slot a sample.
    for (int j = 0; j < n; ++j)
    {
        auto s = 0.0f;
        for (std::size_t k = 0; k < engine::numTaps; ++k)
            s = cubic::interpolate (y[k][j], y[k][j + 1], y[k][j + 2], y[k][j + 3], t[k]) * gains[k] + s;
        sum[j] = s;
    }
}
