/*
 * Caches the pair of ratios for the last detune.
 */
#include "DetuneRatios.h"
#include "FloatBits.h"

#include <cmath>

DetuneRatios::DetuneRatios() noexcept
{
    compute (0.0f);
}

void DetuneRatios::setCents (float cents) noexcept
{
    // Compared as bits, a repeated identical NaN counts as unchanged.
    if (floatBits (cents) != centsBits)
        compute (cents);
}

void DetuneRatios::compute (float cents) noexcept
{
    centsBits = floatBits (cents);
    ratioDown = std::exp2 (-cents / 1200.0f);
    ratioUp = std::exp2 (cents / 1200.0f);
}
