#include "MeterSums.h"

#include "EngineConstants.h"

#include <cmath>

void MeterSums::reset (double sampleRate) noexcept
{
    alpha = 1.0 - std::exp (-1.0 / (engine::meterSeconds * sampleRate));
    averages = {};
    peak = 0.0f;
}

void MeterSums::add (const float* left, const float* right, int n) noexcept
{
    // The peak in a loop of its own, which the compiler works four samples at a time.
    auto p = peak;
    for (int j = 0; j < n; ++j)
    {
        const auto l = std::abs (left[j]);
        const auto r = std::abs (right[j]);
        const auto magnitude = r > l ? r : l;
        p = magnitude > p ? magnitude : p;
    }

    // a (1 - alpha) + x alpha rather than a + (x - a) alpha: each average then waits on one multiply
    // and one addition a sample instead of three operations, and differs by a unit in the double's
    // last place.
    const auto weight = alpha, keep = 1.0 - alpha;
    auto a = averages;
    for (int j = 0; j < n; ++j)
    {
        const auto outL = (double)left[j];
        const auto outR = (double)right[j];
        a.lr = a.lr * keep + outL * outR * weight;
        a.ll = a.ll * keep + outL * outL * weight;
        a.rr = a.rr * keep + outR * outR * weight;
    }

    peak = p;
    averages = a;
}
