#pragma once

// A drift sine's phase, moved on by its increment once a sample and wrapped above 2 pi in float
// arithmetic, as the per-sample form moves it; the sines' read positions depend on every bit of it.
namespace phaseSteps
{
// One step.
float stepped (float phase, float increment) noexcept;

// The phase after count steps from phase, the same float as count calls of stepped. phases, when
// not null, receives the phase before each step. Stretches where every step adds the same amount
// are taken without waiting on each sum in turn.
float run (float phase, float increment, int count, float* phases) noexcept;
} // namespace phaseSteps
