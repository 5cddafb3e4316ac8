#include "DriftVoice.h"

#include <cmath>

DriftVoice::DriftVoice (float r1, float r2, float start1, float start2) noexcept
    : rate1 (r1), rate2 (r2), startPhase1 (start1), startPhase2 (start2), phase1 (start1), phase2 (start2)
{
}

void DriftVoice::rebuild (double newSampleRate)
{
    line.rebuild (newSampleRate, 0.2);
    sampleRate = (float)newSampleRate;
    increment1 = rate1 * twoPi / sampleRate;
    increment2 = rate2 * twoPi / sampleRate;
    phase1 = startPhase1;
    phase2 = startPhase2;
}

float DriftVoice::process (float feed, float delay, float deviation) noexcept
{
    line.push (feed);

    // Amplitudes whose summed slopes reach the deviation: 65 % from the slow sine, 35 % from the fast one.
    auto depth1 = 0.65f * deviation * sampleRate / (rate1 * twoPi);
    auto depth2 = 0.35f * deviation * sampleRate / (rate2 * twoPi);

    const auto limit = delay - 3.0f > 0.0f ? delay - 3.0f : 0.0f;
    const auto depth = depth1 + depth2;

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
