/*
 * Turns each chunk of input into a doubled stereo signal. The input is folded to a low-cut mono
 * feed, which goes into the voice line for the static and drift voices and straight into the
 * reflections; the voices' copies are high-cut, then placed together with the dry input and the
 * reflections. Member buffers hand each step's result to the next, and the copy timings outlive a
 * chunk. prepare sizes the lines, so it comes before any processing, and setSettings supplies
 * targets between chunks.
 */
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
    // This leaves the cuts to be designed for the new rate by the next setSettings, which must
    // therefore come before the first chunk.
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

    // The ramps move first because the steps below read this chunk's values from them.
    ramps.advance (n);
    readInputAndFeed (left, right != nullptr ? right : left, n);
    setCopyTimings (n);
    voiceLine.push (feed.data(), n);
    const auto copies = runVoices (n);

    filters.highCut (copies.left, copies.right, n);
    reflections.process (feed.data(), n, ambienceL.data(), ambienceR.data());

    // Without a right buffer the second channel goes to a member buffer, so the meters still get
    // both sides and the caller gets a pointer that the next such chunk overwrites.
    auto* outR = right != nullptr ? right : outRight.data();
    placement.process ({copies.left, copies.right}, {inL.data(), inR.data()},
                       {ambienceL.data(), ambienceR.data()},
                       {ramp (spreadRamp), ramp (mixRamp), ramp (spaceRamp),
                        ramps.steady (spreadRamp) && ramps.steady (mixRamp)},
                       n, left, outR);

    const auto outputStill =
        ramps.steady (monoCheckRamp) && ramps.steady (trimRamp) && ramps.steady (bypassRamp) &&
        OutputStage::passesThrough (ramp (monoCheckRamp)[0], ramp (trimRamp)[0], ramp (bypassRamp)[0]);
    if (!outputStill)
        OutputStage::process (left, outR, inL.data(), inR.data(),
                              {ramp (monoCheckRamp), ramp (trimRamp), ramp (bypassRamp)}, n);

    meters.add (left, outR, n);
    return outR;
}

void DoublerChain::readInputAndFeed (const float* left, const float* right, int n) noexcept
{
    // A NaN or infinity would stay in the filters and lines for good: hear it as silence.
    const auto finite = [] (float x) { return x - x == 0.0f ? x : 0.0f; };
    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        // x - x is 0 for a finite x but NaN for a NaN or an infinity, so only those become 0. The
        // copies also keep the dry signal, since left and right are overwritten later.
        inL[j] = finite (left[j]);
        inR[j] = finite (right[j]);
    }

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
        feed[j] = (inL[j] + inR[j]) * 0.5f;
    filters.lowCut.process (feed.data(), n);
}

void DoublerChain::setCopyTimings (int n) noexcept
{
    using namespace engine;

    // Delays and ratios that held still keep what the last chunk worked out.
    if (ramps.unchanged (delayRamp) && ramps.unchanged (offsetRamp) && ramps.unchanged (detuneRamp))
        return;

    const auto* delay = ramp (delayRamp);
    const auto* offset = ramp (offsetRamp);
    const auto* detune = ramp (detuneRamp);

    // The right copy is always the later one: the offset is its Haas delay.
    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        // The offset is added to the clamped delay, so the gap between the copies survives when
        // the minimum takes effect.
        delayLeft[j] = std::max (delay[j], minimumCopyDelay);
        delayRight[j] = delayLeft[j] + offset[j];
    }

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        detuneRatios.setCents (detune[j]);
        ratioDown[j] = detuneRatios.down();
        ratioUp[j] = detuneRatios.up();
        // The drift voices take the distance from unity instead of a ratio: 12 cents give a ratio
        // of about 1.00696 and a deviation of 0.00696.
        deviation[j] = ratioUp[j] - 1.0f;
    }
}

DoublerChain::Copies DoublerChain::runVoices (int n) noexcept
{
    using namespace engine;

    // A mode whose weight is exactly 0 over the chunk is not heard; its phases still move on.
    const auto* drift = ramp (driftRamp);
    // A moving weight counts as heard for both modes, even if it starts at 0 or 1.
    const auto staticHeard = !(ramps.steady (driftRamp) && drift[0] == 1.0f);
    const auto driftHeard = !(ramps.steady (driftRamp) && drift[0] == 0.0f);
    const auto still = ramps.steady (detuneRamp) && ramps.steady (delayRamp) && ramps.steady (offsetRamp);

    if (staticHeard)
    {
        staticLeft.process (voiceLine, delayLeft.data(), ratioDown.data(), n, still, staticL.data());
        staticRight.process (voiceLine, delayRight.data(), ratioUp.data(), n, still, staticR.data());
    }
    else
    {
        staticLeft.skip (delayLeft.data(), ratioDown.data(), n, still);
        staticRight.skip (delayRight.data(), ratioUp.data(), n, still);
    }

    if (driftHeard)
    {
        driftLeft.process (voiceLine, delayLeft.data(), deviation.data(), n, still, driftL.data());
        driftRight.process (voiceLine, delayRight.data(), deviation.data(), n, still, driftR.data());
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
    // The weight cannot hold at 0 and 1 at once, so at least one mode has always been rendered
    // here.
    if (!driftHeard)
        return {staticL.data(), staticR.data()};

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        const auto d = drift[j];
        // At d = 1 the formula can round away from the drift voice: with 1e8 static and 1 drift,
        // floats give 0 instead of 1. The separate case matches what a chunk of drift alone
        // returns.
        copyL[j] = d == 1.0f ? driftL[j] : staticL[j] + (driftL[j] - staticL[j]) * d;
        copyR[j] = d == 1.0f ? driftR[j] : staticR[j] + (driftR[j] - staticR[j]) * d;
    }
    return {copyL.data(), copyR.data()};
}
