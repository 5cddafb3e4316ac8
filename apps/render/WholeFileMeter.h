#pragma once

#include <cstddef>

// Peak, correlation and mono drop of a whole signal, with the plug-in meters' formulas applied to
// plain means over every frame instead of their 0.3 s running averages. A mono signal counts as
// its own left and right.
class WholeFileMeter
{
public:
    struct Readings
    {
        float peakDb;
        float correlation;
        float monoDropDb;
    };

    void add (const float* const* channels, int numChannels, std::size_t numFrames);

    Readings getReadings() const;

private:
    float peak = 0.0f;
    double sumLR = 0.0, sumLL = 0.0, sumRR = 0.0;
    std::size_t frames = 0;
};
