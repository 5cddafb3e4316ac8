#pragma once

// Correlation of a left and a right signal and the level of their mono sum against the mean level
// of the two, from the means of L * R, L * L and R * R. The plug-in's meters feed it running
// averages, the offline whole-file meter plain means over the file.
struct StereoCorrelation
{
    float correlation = 1.0f; // -1 to +1
    float monoDropDb = 0.0f;  // 0 for identical channels, never below -60

    // Below a total power of 1e-12 the signal counts as silence: correlation 1, mono drop 0.
    static StereoCorrelation fromMeans (double meanLR, double meanLL, double meanRR) noexcept;
};

// Peak level in dBFS, never below -100 (which is also what a peak of 0 reads).
float peakToDb (float peak) noexcept;
