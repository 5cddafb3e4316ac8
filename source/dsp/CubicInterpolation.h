#pragma once

#include "Lanes4.h"

// The delay lines' fractional read, written once over the lane type: float for one read, Lanes4
// for four at a time.
namespace cubic
{
// A read position clamped to [2, farthest]; a NaN position becomes 2.
template <typename T>
inline T clampPosition (T d, T farthest) noexcept
{
    return maxOf (T (2.0f), minOf (d, farthest));
}

// Four-point Catmull-Rom between y1 (t = 0) and y2 (t = 1), where y1 is the sample i + 1 behind
// the newest, y2 the one i behind, and t = 1 - (d - i) for a read d behind the newest.
template <typename T>
inline T interpolate (T y0, T y1, T y2, T y3, T t) noexcept
{
    const auto a = (y2 - y0) * T (0.5f);
    const auto b = a + (y1 - y2);
    const auto c = (y3 - y1) * T (0.5f) + (b + (y1 - y2));
    return ((c * t - (b + c)) * t + a) * t + y1;
}
} // namespace cubic
