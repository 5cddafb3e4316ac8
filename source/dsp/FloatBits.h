#pragma once

#include <cstdint>
#include <cstring>

// The exact bit pattern of a float: caches keyed on it recompute only when the input really moved,
// so their results stay identical to computing every sample.
inline std::uint32_t floatBits (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
