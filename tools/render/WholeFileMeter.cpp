/*
 * Gathers the peak and the left/right energy of audio handed over block by block, and turns the
 * totals into readings on request. Only running totals are kept, so memory use does not grow with
 * the file.
 */
#include "WholeFileMeter.h"

#include <algorithm>
#include <cmath>

void WholeFileMeter::add (const float* const* channels, int numChannels, std::size_t numFrames)
{
    if (numChannels < 1)
        return;

    const auto* left = channels[0];
    // Mono input is measured as two identical channels. Beyond two channels, the extra ones count
    // towards the peak only.
    const auto* right = channels[numChannels > 1 ? 1 : 0];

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
    Readings readings{-100.0f, 1.0f, 0.0f};

    if (peak > 0.0f)
        readings.peakDb = std::max (20.0f * std::log10 (peak), -100.0f);

    if (frames == 0)
        return readings;

    const auto avgLR = sumLR / (double)frames;
    const auto avgLL = sumLL / (double)frames;
    const auto avgRR = sumRR / (double)frames;
    const auto total = avgLL + avgRR;

    // Below this the signal counts as silence, as on the plug-in's meters.
    if (total > 1e-12)
    {
        // The floor avoids dividing by zero when one channel is silent; the correlation is then 0.
        const auto r = avgLR / std::sqrt (std::max (avgLL * avgRR, 1e-24));
        readings.correlation = (float)std::clamp (r, -1.0, 1.0);
        // Power of the mono sum relative to the stereo power: identical channels give 0 dB,
        // uncorrelated ones of equal power about -3 dB, and opposite ones stop at the -60 dB
        // floor.
        readings.monoDropDb =
            (float)(10.0 * std::log10 (std::max ((avgLL + avgRR + 2.0 * avgLR) / (2.0 * total), 1e-6)));
    }

    return readings;
}
