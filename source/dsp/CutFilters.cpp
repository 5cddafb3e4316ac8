/*
 * Compares each cut-off with the one last designed for, and recomputes coefficients only on a
 * difference.
 */
#include "CutFilters.h"

#include "EngineConstants.h"

void CutFilters::reset() noexcept
{
    lowCut.reset();
    highCutLeft.reset();
    highCutRight.reset();
    // update does not compare sample rates, so forgetting the cut-offs is what makes an unchanged
    // value get new coefficients after a rate change.
    lastLowCutHz = lastHighCutHz = -1.0f;
}

void CutFilters::update (double sampleRate, float lowCutHz, float highCutHz) noexcept
{
    if (lowCutHz != lastLowCutHz)
    {
        lowCut.design (sampleRate, lowCutHz, engine::filterQ, BiquadFilter::Kind::highPass);
        lastLowCutHz = lowCutHz;
    }

    if (highCutHz != lastHighCutHz)
    {
        highCutLeft.design (sampleRate, highCutHz, engine::filterQ, BiquadFilter::Kind::lowPass);
        highCutRight.design (sampleRate, highCutHz, engine::filterQ, BiquadFilter::Kind::lowPass);
        lastHighCutHz = highCutHz;
    }
}
