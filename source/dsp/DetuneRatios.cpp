#include "DetuneRatios.h"

#include <cmath>
#include <cstring>

namespace
{
std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace

DetuneRatios::DetuneRatios() noexcept
{
    compute (0.0f);
}

void DetuneRatios::setCents (float cents) noexcept
{
    if (bitsOf (cents) != centsBits)
        compute (cents);
}

void DetuneRatios::compute (float cents) noexcept
{
    centsBits = bitsOf (cents);
    ratioDown = std::exp2 (-cents / 1200.0f);
    ratioUp = std::exp2 (cents / 1200.0f);
}
