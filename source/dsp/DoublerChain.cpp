#include "DoublerChain.h"

#include "OutputStage.h"

#include <cmath>

void DoublerChain::prepare (double newSampleRate, const Settings& settings)
{
    sampleRate = newSampleRate;

    voiceLine.rebuild (sampleRate, engine::voiceLineSeconds);
    staticLeft.reset (sampleRate);
    staticRight.reset (sampleRate);
    driftLeft.reset (sampleRate);
    driftRight.reset (sampleRate);
    reflections.rebuild (sampleRate);
    filters.reset();
    ramps.prepare (sampleRate, settings);
    meters.reset (sampleRate);
}

void DoublerChain::setSettings (const Settings& settings) noexcept
{
    ramps.setTargets (settings);
    filters.update (sampleRate, settings.lowCut, settings.highCut);
}

const float* DoublerChain::processChunk (float* left, float* right, int n) noexcept
{
    using namespace engine;

    fillRamps (n);
    readInputAndFeed (left, right != nullptr ? right : left, n);
    const auto copies = runVoices (n);

    filters.highCutLeft.process (copies.left, n);
    filters.highCutRight.process (copies.right, n);
    reflections.process (feed.data(), n, ambienceL.data(), ambienceR.data());

    auto* outR = right != nullptr ? right : outRight.data();
    placement.process (
        {copies.left, copies.right}, {inL.data(), inR.data()}, {ambienceL.data(), ambienceR.data()},
        {ramp (spreadRamp), ramp (mixRamp), ramp (spaceRamp), steady[spreadRamp] && steady[mixRamp]}, n, left,
        outR);
    OutputStage::process (left, outR, inL.data(), inR.data(),
                          {ramp (monoCheckRamp), ramp (trimRamp), ramp (bypassRamp)}, n);
    meters.add (left, outR, n);
    return outR;
}

void DoublerChain::fillRamps (int n) noexcept
{
    for (std::size_t r = 0; r < engine::numRamps; ++r)
        steady[r] = ramps.fill ((engine::Ramp)r, rampValues[r].data(), n);
}

void DoublerChain::readInputAndFeed (const float* left, const float* right, int n) noexcept
{
    // A NaN or infinity would stay in the filters and lines for good: hear it as silence.
    const auto finite = [] (float x) { return std::isfinite (x) ? x : 0.0f; };
    const auto* delay = ramp (engine::delayRamp);
    const auto* offset = ramp (engine::offsetRamp);
    const auto* detune = ramp (engine::detuneRamp);

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        inL[j] = finite (left[j]);
        inR[j] = finite (right[j]);

        // The right copy is always the later one: the offset is its Haas delay.
        delayLeft[j] = std::max (delay[j], engine::minimumCopyDelay);
        delayRight[j] = delayLeft[j] + offset[j];

        detuneRatios.setCents (detune[j]);
        ratioDown[j] = detuneRatios.down();
        ratioUp[j] = detuneRatios.up();
        deviation[j] = ratioUp[j] - 1.0f;

        feed[j] = (float)filters.lowCut.process ((inL[j] + inR[j]) * 0.5f);
    }

    voiceLine.push (feed.data(), n);
}

DoublerChain::Copies DoublerChain::runVoices (int n) noexcept
{
    using namespace engine;

    // A mode whose weight is exactly 0 over the chunk is not heard; its phases still move on.
    const auto* drift = ramp (driftRamp);
    const auto staticHeard = !(steady[driftRamp] && drift[0] == 1.0f);
    const auto driftHeard = !(steady[driftRamp] && drift[0] == 0.0f);

    if (staticHeard)
    {
        staticLeft.process (voiceLine, delayLeft.data(), ratioDown.data(), n, staticL.data());
        staticRight.process (voiceLine, delayRight.data(), ratioUp.data(), n, staticR.data());
    }
    else
    {
        const auto still = steady[detuneRamp] && steady[delayRamp] && steady[offsetRamp];
        staticLeft.skip (delayLeft.data(), ratioDown.data(), n, still);
        staticRight.skip (delayRight.data(), ratioUp.data(), n, still);
    }

    if (driftHeard)
    {
        driftLeft.process (voiceLine, delayLeft.data(), deviation.data(), n, driftL.data());
        driftRight.process (voiceLine, delayRight.data(), deviation.data(), n, driftR.data());
    }
    else
    {
        driftLeft.skip (n);
        driftRight.skip (n);
    }

    // The mode crossfade. A mode alone is its voices' output as it stands (x + (y - x) * 0 is x),
    // and at a weight of exactly 1 the copy is the drift voice's alone.
    if (!staticHeard)
        return {driftL.data(), driftR.data()};
    if (!driftHeard)
        return {staticL.data(), staticR.data()};

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        const auto d = drift[j];
        copyL[j] = d == 1.0f ? driftL[j] : staticL[j] + (driftL[j] - staticL[j]) * d;
        copyR[j] = d == 1.0f ? driftR[j] : staticR[j] + (driftR[j] - staticR[j]) * d;
    }
    return {copyL.data(), copyR.data()};
}
