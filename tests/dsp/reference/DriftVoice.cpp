/*
 * Makes a delayed copy whose pitch wavers, by limiting two sine depths, reading at the swept
 * position and then advancing both phases; rebuild has to come first to size the line and set the
 * increments.
 */
#include "DriftVoice.h"

#include <cmath>

namespace reference
{
using engine::twoPi;

DriftVoice::DriftVoice (const engine::DriftOscillators& o) noexcept
    : oscillators (o), phase1 (o.startPhase1), phase2 (o.startPhase2)
{
}

void DriftVoice::rebuild (double newSampleRate)
{
    line.rebuild (newSampleRate, engine::voiceLineSeconds);
    sampleRate = (float)newSampleRate;
    increment1 = oscillators.rate1 * twoPi / sampleRate;
    increment2 = oscillators.rate2 * twoPi / sampleRate;
    phase1 = oscillators.startPhase1;
    phase2 = oscillators.startPhase2;
}

float DriftVoice::process (float feed, float delay, float deviation) noexcept
{
    line.push (feed);

    // A sine of depth D moves the read position by at most D * rate * twoPi / sampleRate per
    // sample, so dividing by that factor turns a share of the deviation into a depth.
    auto depth1 = engine::slowShare * deviation * sampleRate / (oscillators.rate1 * twoPi);
    auto depth2 = engine::fastShare * deviation * sampleRate / (oscillators.rate2 * twoPi);

    const auto limit = delay - engine::readMargin > 0.0f ? delay - engine::readMargin : 0.0f;
    const auto depth = depth1 + depth2;

    // Both depths shrink by one factor and keep their proportion: 6 and 2 against a limit of 4
    // become 3 and 1.
    if (depth > limit && depth > 0.0f)
    {
        const auto scale = limit / depth;
        depth1 = depth1 * scale;
        depth2 = depth2 * scale;
    }

    const auto position = delay + depth1 * std::sin (phase1) + depth2 * std::sin (phase2);

    phase1 = phase1 + increment1;

    if (phase1 > twoPi)
        phase1 = phase1 - twoPi;

    phase2 = phase2 + increment2;

    if (phase2 > twoPi)
        phase2 = phase2 - twoPi;

    return line.read (position);
}
} // namespace reference
