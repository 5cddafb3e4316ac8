/*
 * Gathers a running peak and double-precision sums of products over successive add calls, and
 * turns them into dB, correlation and mono drop on request without changing them, so readings may
 * be taken midway.
 */
#include "WholeFileMeter.h"

#include "dsp/StereoCorrelation.h"

#include <algorithm>
#include <cmath>

void WholeFileMeter::add (const float* const* channels, int numChannels, std::size_t numFrames)
{
    if (numChannels < 1)
        return;

    const auto* left = channels[0];
    const auto* right = channels[numChannels > 1 ? 1 : 0];

    // The peak covers every channel, while the sums below use the first two at most.
    for (int ch = 0; ch < numChannels; ++ch)
        for (std::size_t i = 0; i < numFrames; ++i)
            peak = std::max (peak, std::abs (channels[ch][i]));

    for (std::size_t i = 0; i < numFrames; ++i)
    {
        const auto l = (double)left[i];
        const auto r = (double)right[i];
        sumLR += l * r;
        sumLL += l * l;
        sumRR += r * r;
    }

    frames += numFrames;
}

WholeFileMeter::Readings WholeFileMeter::getReadings() const
{
    Readings readings{peakToDb (peak), 1.0f, 0.0f};

    // Without frames the means would be 0 / 0; this returns full correlation and no drop instead.
    if (frames == 0)
        return readings;

    const auto stereo =
        StereoCorrelation::fromMeans (sumLR / (double)frames, sumLL / (double)frames, sumRR / (double)frames);
    readings.correlation = stereo.correlation;
    readings.monoDropDb = stereo.monoDropDb;
    return readings;
}
