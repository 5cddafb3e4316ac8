#include "StereoCorrelation.h"

#include <algorithm>
#include <cmath>

StereoCorrelation StereoCorrelation::fromMeans (double meanLR, double meanLL, double meanRR) noexcept
{
    const auto total = meanLL + meanRR;
    if (!(total > 1e-12))
        return {};

    // The floors keep the square root and the logarithm finite for channels that cancel.
    const auto r = meanLR / std::sqrt (std::max (meanLL * meanRR, 1e-24));
    return {(float)std::clamp (r, -1.0, 1.0),
            (float)(10.0 * std::log10 (std::max ((meanLL + meanRR + 2.0 * meanLR) / (2.0 * total), 1e-6)))};
}

float peakToDb (float peak) noexcept
{
    return peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f;
}
