#pragma once

#include "BiquadFilter.h"

// The low cut on the mono feed and the high cuts on the two copies. Their designs change only at
// block boundaries, when a cut-off value has changed, and keep the filters' states.
class CutFilters
{
public:
    // Clears the three states; the next update designs all three filters, whatever the values.
    void reset() noexcept;

    // Redesigns what changed (plain inequality: a NaN on either side counts as a change).
    void update (double sampleRate, float lowCutHz, float highCutHz) noexcept;

    // The two copies through their high cuts, in place; one loop, so the two filters' recursions
    // run side by side.
    void highCut (float* left, float* right, int n) noexcept
    {
        BiquadFilter::processPair (highCutLeft, left, highCutRight, right, n);
    }

    BiquadFilter lowCut, highCutLeft, highCutRight;

private:
    float lastLowCutHz = -1.0f, lastHighCutHz = -1.0f;
};
