/*
 * Sweeps a read position around the copy's delay with two sines and reads the shared line there.
 * Each run advances both phases, turns them into sines in place, scales them by depths cached per
 * deviation and delay, and hands the positions to the line. reset has to come first, since the
 * increments start at 0.
 */
#include "DriftVoice.h"

#include "PhaseSines.h"
#include "PhaseSteps.h"

using engine::twoPi;

DriftVoice::DriftVoice (const engine::DriftOscillators& o) noexcept : oscillators (o) {}

void DriftVoice::reset (double rate) noexcept
{
    sampleRate = (float)rate;
    increment1 = oscillators.rate1 * twoPi / sampleRate;
    increment2 = oscillators.rate2 * twoPi / sampleRate;
    phase1 = oscillators.startPhase1;
    phase2 = oscillators.startPhase2;
    // The depths depend on the rate too; -1 matches no delay of 0 or more, so the next run
    // recomputes them.
    lastDeviation = lastDelay = -1.0f;
}

void DriftVoice::computeDepths (float deviation, float delay) noexcept
{
    lastDeviation = deviation;
    lastDelay = delay;

    // Amplitudes whose summed slopes reach the deviation.
    depth1 = engine::slowShare * deviation * sampleRate / (oscillators.rate1 * twoPi);
    depth2 = engine::fastShare * deviation * sampleRate / (oscillators.rate2 * twoPi);

    // A delay of 10 leaves a limit of 7: depths of 10 and 4 sum to 14, are halved to 5 and 2, and
    // the position stays at 3 or more. With no room left, both become 0.
    const auto limit = delay - engine::readMargin > 0.0f ? delay - engine::readMargin : 0.0f;
    const auto depth = depth1 + depth2;
    if (depth > limit && depth > 0.0f)
    {
        const auto scale = limit / depth;
        depth1 = depth1 * scale;
        depth2 = depth2 * scale;
    }
}

void DriftVoice::skip (int n) noexcept
{
    phase1 = phaseSteps::run (phase1, increment1, n, nullptr);
    phase2 = phaseSteps::run (phase2, increment2, n, nullptr);
}

void DriftVoice::process (const DelayLine& line, const float* delays, const float* deviations, int n,
                          bool steady, float* out) noexcept
{
    phase1 = phaseSteps::run (phase1, increment1, n, sine1.data());
    phase2 = phaseSteps::run (phase2, increment2, n, sine2.data());

    phaseSines::inPlace (sine1.data(), n);
    phaseSines::inPlace (sine2.data(), n);

    if (steady)
    {
        setDepths (deviations[0], delays[0]);
        const auto d1 = depth1, d2 = depth2;
        for (std::size_t j = 0; j < (std::size_t)n; ++j)
            positions[j] = delays[j] + d1 * sine1[j] + d2 * sine2[j];
    }
    else
    {
        for (std::size_t j = 0; j < (std::size_t)n; ++j)
        {
            setDepths (deviations[j], delays[j]);
            positions[j] = delays[j] + depth1 * sine1[j] + depth2 * sine2[j];
        }
    }

    line.readRun (positions.data(), n, out);
}
