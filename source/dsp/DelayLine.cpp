#include "DelayLine.h"

#include "CpuFeatures.h"
#include "CubicInterpolation.h"

#include <algorithm>

#if ZIREL_WIDE_LANES
#include <immintrin.h>
#endif

void DelayLine::rebuild (double sampleRate, double seconds)
{
    const auto nominal = engine::lineSizeFor (sampleRate, seconds);
    plainSize = (int)nominal;
    farthest = (float)(nominal - 5);

    // A run is pushed whole before it is read, so the ring keeps that many slots more.
    auto size = nominal;
    while (size < nominal + maxRun + 8)
        size *= 2;

    data.assign ((std::size_t) (size + mirrored), 0.0f);
    mask = (int)size - 1;
    writeIndex = 0;
}

void DelayLine::push (const float* x, int n) noexcept
{
    const auto size = mask + 1;
    for (int done = 0; done < n;)
    {
        const auto run = std::min (n - done, size - writeIndex);
        std::copy_n (x + done, run, data.data() + writeIndex);
        if (writeIndex < mirrored)
            std::copy_n (x + done, std::min (run, mirrored - writeIndex), data.data() + size + writeIndex);

        writeIndex = (writeIndex + run) & mask;
        done += run;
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
    const auto* ring = data.data();
    auto j = 0;

    for (; j + 4 <= n; j += 4)
    {
        // Lane k reads as the line stood n - 1 - j - k pushes ago, from the row that starts at
        // slot (start + k - whole part) & mask.
        const auto start = writeIndex - (n - 1 - j) - 3;
        Lanes4::Whole whole;
        const auto t = one - cubic::clampPosition (Lanes4::load (positions + j), farthestLanes).split (whole);

        Lanes4 y[4];
        if (whole.allEqual)
        {
            // The usual case, since positions move slowly: the rows follow one another, so row r
            // of the four lanes is one load.
            const auto* first = ring + ((start - whole.lane[0]) & mask);
            for (int r = 0; r < 4; ++r)
                y[r] = Lanes4::load (first + r);
        }
        else
        {
            const float* rows[4];
            for (int k = 0; k < 4; ++k)
                rows[k] = ring + ((start + k - whole.lane[k]) & mask);
            Lanes4::transposed (rows, y);
        }

        cubic::interpolate (y[0], y[1], y[2], y[3], t).store (out + j);
    }

    for (; j < n; ++j)
        out[j] = read (positions[j], n - 1 - j);
}

namespace
{
using TapRows = std::array<const float*, engine::numTaps>;
using TapWeights = std::array<std::array<float, 4>, engine::numTaps>;

#if ZIREL_WIDE_LANES
// readTaps' loop eight samples at a time, each product and sum rounded as the four-lane loop rounds
// them. Returns how many samples it did.
ZIREL_TARGET_AVX int tapsWide (const TapRows& rows, const TapWeights& weights, int n, float* sum) noexcept
{
    auto j = 0;
    for (; j + 8 <= n; j += 8)
    {
        auto s = _mm256_setzero_ps();
        for (std::size_t k = 0; k < engine::numTaps; ++k)
            for (int r = 0; r < 4; ++r)
                s = _mm256_add_ps (_mm256_mul_ps (_mm256_loadu_ps (rows[k] + j + r),
                                                  _mm256_set1_ps (weights[k][(std::size_t)r])),
                                   s);
        _mm256_storeu_ps (sum + j, s);
    }
    return j;
}
#else
int tapsWide (const TapRows&, const TapWeights&, int, float*) noexcept
{
    return 0;
}
#endif
} // namespace

void DelayLine::readTaps (const Taps& delays, const Taps& gains, int n, float* sum) const noexcept
{
    // A fixed tap's cubic read is a fixed weighting of its four samples: the cubic's terms gathered
    // by sample, times the tap's gain, worked out once in double precision. Summed in that form the
    // reads round differently from the cubic one at a time, by a few units in the last place.
    TapRows rows;
    TapWeights weights;

    for (std::size_t k = 0; k < engine::numTaps; ++k)
    {
        float tk;
        rows[k] = rowFor (delays[k], n - 1, tk);
        const auto t = (double)tk, t2 = t * t, t3 = t2 * t, g = (double)gains[k];
        weights[k] = {(float)(g * (-0.5 * t3 + t2 - 0.5 * t)), (float)(g * (1.5 * t3 - 2.5 * t2 + 1.0)),
                      (float)(g * (-1.5 * t3 + 2.0 * t2 + 0.5 * t)), (float)(g * (0.5 * t3 - 0.5 * t2))};
    }

    // The taps are fixed, so each one's four samples move along by one slot a sample.
    const auto tapsAt = [&] (auto s, int j, auto load)
    {
        for (std::size_t k = 0; k < engine::numTaps; ++k)
            for (int r = 0; r < 4; ++r)
                s = load (rows[k] + j + r) * decltype (s) (weights[k][(std::size_t)r]) + s;
        return s;
    };

    auto j = cpuFeatures::hasAvx2AndFma() ? tapsWide (rows, weights, n, sum) : 0;
    for (; j + 4 <= n; j += 4)
        tapsAt (Lanes4 (0.0f), j, [] (const float* p) { return Lanes4::load (p); }).store (sum + j);

    for (; j < n; ++j)
        sum[j] = tapsAt (0.0f, j, [] (const float* p) { return *p; });
}
