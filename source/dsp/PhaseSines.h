#pragma once

// The sines of a run of oscillator phases, four at a time. Each result is the float that glibc's
// sinf gives for the phase: a drift sine sets a read position, and a sine one unit in the last place
// off would move that position by a unit of its own now and then, which on a bright input changes
// the output by far more than rounding.
namespace phaseSines
{
// x[j] becomes sin (x[j]) for j < count rounded up to a multiple of four, so x must hold that many
// floats. The phases must lie in [0, 120).
void inPlace (float* x, int count) noexcept;

// The forms inPlace chooses from: SSE2, which every x86-64 CPU has, and AVX2 with FMA, which only a
// CPU with them may run (cpuFeatures::hasAvx2AndFma). Elsewhere both are the library's std::sin.
void inPlaceBaseline (float* x, int count) noexcept;
void inPlaceWide (float* x, int count) noexcept;
} // namespace phaseSines
