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
    for (int j = 0; j < n; ++j)
    {
        const auto l = std::abs (left[j]);
        const auto r = std::abs (right[j]);
        const auto magnitude = r > l ? r : l;
        if (magnitude > peak)
            peak = magnitude;
    }

    for (int j = 0; j < n; ++j)
    {
        const auto outL = (double)left[j];
        const auto outR = (double)right[j];
        averages.lr = averages.lr + (outL * outR - averages.lr) * alpha;
        averages.ll = averages.ll + (outL * outL - averages.ll) * alpha;
        averages.rr = averages.rr + (outR * outR - averages.rr) * alpha;
    }
}
