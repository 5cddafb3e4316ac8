#include "DoublerChain.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZIREL_SSE2 1
#endif

namespace
{
constexpr float parameterRamp = 0.05f;
constexpr float switchRamp = 0.02f;
constexpr float modeRamp = 0.03f;
constexpr double filterQ = 0.7071;
constexpr float twoPi = 6.2831855f;

constexpr float tapSecondsLeft[] = {0.0053f, 0.0097f, 0.0149f, 0.0211f, 0.0287f, 0.0373f};
constexpr float tapGainLeft[] = {0.55f, -0.42f, 0.34f, -0.26f, 0.2f, -0.15f};
constexpr float tapSecondsRight[] = {0.0069f, 0.0113f, 0.0177f, 0.0243f, 0.0329f, 0.0419f};
constexpr float tapGainRight[] = {-0.5f, 0.4f, -0.31f, 0.24f, -0.18f, 0.13f};
constexpr float allpassSeconds[] = {0.0047f, 0.0023f, 0.0053f, 0.0029f};
constexpr float allpassGain = 0.5f;

float msToSamples (float ms, double sampleRate)
{
    return (ms * 0.001f) * (float)sampleRate;
}

float dbToGain (float db)
{
    return db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
}

float isOn (float raw)
{
    return raw > 0.5f ? 1.0f : 0.0f;
}

// cos (x) for x in [0, 2 pi], from its Taylor series around pi in double precision, rounded to
// float: within a unit in the last place of the float cosine, and a loop of it vectorises.
float cosine (float x)
{
    const auto y = (double)x - 3.141592653589793;
    const auto y2 = y * y;
    auto sum = -1.0 / 1.1240007277776077e21; // -1 / 22!
    constexpr double inverseFactorials[] = {1.0 / 2.43290200817664e18,
                                            -1.0 / 6.402373705728e15,
                                            1.0 / 2.0922789888e13,
                                            -1.0 / 8.71782912e10,
                                            1.0 / 4.790016e8,
                                            -1.0 / 3628800.0,
                                            1.0 / 40320.0,
                                            -1.0 / 720.0,
                                            1.0 / 24.0,
                                            -1.0 / 2.0,
                                            1.0};
    for (const auto c : inverseFactorials)
        sum = sum * y2 + c;
    return (float)-sum; // cos (y + pi) = -cos (y)
}

float finiteOrSilence (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}

// The pitch shifter's window for a copy delay: twice the room behind the newest sample, within limits.
float windowFor (float delay, float maxWindow)
{
    const auto w = 2.0f * (delay - 3.0f);
    return w < 2.0f ? 2.0f : (maxWindow < w ? maxWindow : w);
}

} // namespace

//==============================================================================
void DoublerChain::Ring::rebuild (double rate, double seconds)
{
    // Reads clamp to the ring a plain delay line of this duration would have ...
    const auto need = 16 + (long long)(rate * seconds);
    long long nominal = 16;
    while (nominal < need)
        nominal *= 2;
    maxDelay = (float)(nominal - 1 - 4);

    // ... while the real ring keeps a chunk more, so a whole chunk can be pushed before it is read.
    long long size = nominal;
    while (size < nominal + chunkSize + 8)
        size *= 2;

    data.assign ((std::size_t) (2 * size), 0.0f);
    mask = (int)size - 1;
    writeIndex = 0;
}

void DoublerChain::Ring::push (const float* x, int n) noexcept
{
    const auto size = mask + 1;
    for (int j = 0; j < n; ++j)
    {
        data[(std::size_t)writeIndex] = x[j];
        data[(std::size_t) (writeIndex + size)] = x[j];
        writeIndex = (writeIndex + 1) & mask;
    }
}

void DoublerChain::Ring::readTaps (const std::array<float, numTaps>& delays, const float* gains, int n,
                                   float* sum) const noexcept
{
    std::array<const float*, numTaps> y;
    std::array<float, numTaps> t;

    for (std::size_t k = 0; k < numTaps; ++k)
    {
        const auto d = std::max (2.0f, std::min (delays[k], maxDelay));
        const auto i = (int)d;
        t[k] = 1.0f - (d - (float)i);
        y[k] = data.data() + ((writeIndex - n + 1 - i - 3) & mask);
    }

    // The taps summed in their order, as one read after another would.
    for (int j = 0; j < n; ++j)
    {
        auto s = 0.0f;
        for (std::size_t k = 0; k < numTaps; ++k)
            s = cubic (y[k] + j, t[k]) * gains[k] + s;
        sum[j] = s;
    }
}

void DoublerChain::Ring::readRun (const float* positions, int n, float* out) const noexcept
{
    auto j = 0;

#if ZIREL_SSE2
    // Four reads at once, with the same operations in the same order as read().
    const auto* base = data.data();
    const auto low = _mm_set1_ps (2.0f);
    const auto high = _mm_set1_ps (maxDelay);
    const auto one = _mm_set1_ps (1.0f);
    const auto half = _mm_set1_ps (0.5f);
    const auto masks = _mm_set1_epi32 (mask);

    for (; j + 4 <= n; j += 4)
    {
        // min (high, d) keeps a NaN, max (d, low) then turns it into the lower bound, as in read().
        const auto d = _mm_max_ps (_mm_min_ps (high, _mm_loadu_ps (positions + j)), low);
        const auto whole = _mm_cvttps_epi32 (d);
        const auto t = _mm_sub_ps (one, _mm_sub_ps (d, _mm_cvtepi32_ps (whole)));

        // writeIndex - back - i - 3 with back = n - 1 - j - k for the four lanes k.
        const auto first = _mm_set1_epi32 (writeIndex - (n - 1 - j) - 3);
        const auto index =
            _mm_and_si128 (_mm_sub_epi32 (_mm_add_epi32 (first, _mm_setr_epi32 (0, 1, 2, 3)), whole), masks);

        alignas (16) int at[4];
        _mm_store_si128 ((__m128i*)at, index);
        auto r0 = _mm_loadu_ps (base + at[0]);
        auto r1 = _mm_loadu_ps (base + at[1]);
        auto r2 = _mm_loadu_ps (base + at[2]);
        auto r3 = _mm_loadu_ps (base + at[3]);
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);

        const auto y21 = _mm_sub_ps (r1, r2);
        const auto a = _mm_mul_ps (_mm_sub_ps (r2, r0), half);
        const auto b = _mm_add_ps (a, y21);
        const auto c = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (r3, r1), half), _mm_add_ps (b, y21));
        const auto v = _mm_add_ps (
            _mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_mul_ps (c, t), _mm_add_ps (b, c)), t), a), t),
            r1);
        _mm_storeu_ps (out + j, v);
    }
#endif

    for (; j < n; ++j)
        out[j] = read (positions[j], n - 1 - j);
}

void DoublerChain::Allpass::process (float* x, int n) noexcept
{
    // A run of at most the buffer's length reads every slot before it is written again.
    const auto length = (int)buffer.size();

    for (int done = 0; done < n;)
    {
        const auto run = std::min (n - done, length - index);
        auto* b = buffer.data() + index;
        auto* v = x + done;

        for (int k = 0; k < run; ++k)
        {
            const auto d = b[k];
            const auto w = allpassGain * d + v[k];
            b[k] = w;
            v[k] = d - allpassGain * w;
        }

        index += run;
        if (index == length)
            index = 0;
        done += run;
    }
}

//==============================================================================
DoublerChain::DoublerChain() = default;

void DoublerChain::prepare (double newSampleRate, const Settings& settings)
{
    sampleRate = newSampleRate;
    const auto rate = (float)sampleRate;
    maxWindow = 0.03f * rate;
    alpha = 1.0 - std::exp (-1.0 / (0.3 * sampleRate));

    voiceLine.rebuild (sampleRate, 0.2);
    staticLeft = {};
    staticRight = {};

    for (auto* oscillators : {&driftLeft, &driftRight})
    {
        oscillators->increment1 = oscillators->rate1 * twoPi / rate;
        oscillators->increment2 = oscillators->rate2 * twoPi / rate;
        oscillators->phase1 = oscillators->start1;
        oscillators->phase2 = oscillators->start2;
        oscillators->lastDeviation = oscillators->lastDelay = -1.0f;
    }

    reflectionLine.rebuild (sampleRate, 0.08);
    for (std::size_t j = 0; j < tapTimeLeft.size(); ++j)
    {
        tapTimeLeft[j] = rate * tapSecondsLeft[j];
        tapTimeRight[j] = rate * tapSecondsRight[j];
    }

    for (std::size_t j = 0; j < allpass.size(); ++j)
    {
        const auto length = (int)(rate * allpassSeconds[j]);
        allpass[j].buffer.assign (length < 2 ? 1 : (std::size_t)length, 0.0f);
        allpass[j].index = 0;
    }

    lowpassCoeff = 1.0f - std::exp (-37699.113f / rate);
    lowpassLeft = lowpassRight = 0.0f;

    lowCutFilter.reset();
    highCutLeft.reset();
    highCutRight.reset();
    lastLowCutHz = lastHighCutHz = -1.0f;

    const auto startAt = [this] (LinearSmoother& smoother, float ramp, float value)
    {
        smoother.reset (sampleRate, ramp);
        smoother.setCurrentAndTargetValue (value);
    };

    startAt (detuneCents, parameterRamp, settings.detune);
    startAt (delaySamples, parameterRamp, msToSamples (settings.delay, sampleRate));
    startAt (offsetSamples, parameterRamp, msToSamples (settings.offset, sampleRate));
    startAt (spreadAmount, parameterRamp, settings.spread * 0.01f);
    startAt (mixAmount, parameterRamp, settings.mix * 0.01f);
    startAt (spaceAmount, parameterRamp, settings.space * 0.01f);
    startAt (trimGain, parameterRamp, dbToGain (settings.outputTrim));
    startAt (monoCheckAmount, switchRamp, isOn (settings.monoCheck));
    startAt (bypassAmount, switchRamp, isOn (settings.bypass));
    startAt (driftAmount, modeRamp, isOn (settings.mode));

    averages = {};
}

void DoublerChain::setSettings (const Settings& settings) noexcept
{
    detuneCents.setTargetValue (settings.detune);
    delaySamples.setTargetValue (msToSamples (settings.delay, sampleRate));
    offsetSamples.setTargetValue (msToSamples (settings.offset, sampleRate));
    spreadAmount.setTargetValue (settings.spread * 0.01f);
    mixAmount.setTargetValue (settings.mix * 0.01f);
    spaceAmount.setTargetValue (settings.space * 0.01f);
    trimGain.setTargetValue (dbToGain (settings.outputTrim));
    monoCheckAmount.setTargetValue (isOn (settings.monoCheck));
    bypassAmount.setTargetValue (isOn (settings.bypass));
    driftAmount.setTargetValue (isOn (settings.mode));

    // Plain inequality on purpose: a NaN on either side also counts as a change.
    if (settings.lowCut != lastLowCutHz)
    {
        lowCutFilter.design (sampleRate, settings.lowCut, filterQ, BiquadFilter::Kind::highPass);
        lastLowCutHz = settings.lowCut;
    }

    if (settings.highCut != lastHighCutHz)
    {
        highCutLeft.design (sampleRate, settings.highCut, filterQ, BiquadFilter::Kind::lowPass);
        highCutRight.design (sampleRate, settings.highCut, filterQ, BiquadFilter::Kind::lowPass);
        lastHighCutHz = settings.highCut;
    }
}

float DoublerChain::process (float* left, float* right, int numSamples) noexcept
{
    auto peak = 0.0f;

    for (int done = 0; done < numSamples; done += chunkSize)
    {
        const auto n = std::min (chunkSize, numSamples - done);
        processChunk (left + done, right + done, n);

        for (int j = 0; j < n; ++j)
        {
            const auto l = std::abs (left[done + j]);
            const auto r = std::abs (right[done + j]);
            const auto magnitude = r > l ? r : l;
            if (magnitude > peak)
                peak = magnitude;
        }
    }

    return peak;
}

void DoublerChain::processChunk (float* left, float* right, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        // A NaN or infinity would stay in the filters and lines for good: hear it as silence.
        inL[(std::size_t)j] = finiteOrSilence (left[j]);
        inR[(std::size_t)j] = finiteOrSilence (right[j]);
    }

    const auto steadyDetune = detuneCents.fill (detune.data(), n);
    const auto steadyDelay = delaySamples.fill (delay.data(), n);
    const auto steadyOffset = offsetSamples.fill (offset.data(), n);
    const auto steadySpread = spreadAmount.fill (spread.data(), n);
    const auto steadyMix = mixAmount.fill (mix.data(), n);
    spaceAmount.fill (space.data(), n);
    const auto steadyDrift = driftAmount.fill (drift.data(), n);
    monoCheckAmount.fill (monoCheck.data(), n);
    bypassAmount.fill (bypass.data(), n);
    trimGain.fill (trim.data(), n);

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        // The right copy is always the later one: the offset is its Haas delay.
        delayLeft[j] = std::max (delay[j], 4.0f);
        delayRight[j] = delayLeft[j] + offset[j];

        detuneRatios.setCents (detune[j]);
        ratioDown[j] = detuneRatios.down();
        ratioUp[j] = detuneRatios.up();

        feed[j] = (float)lowCutFilter.process ((inL[j] + inR[j]) * 0.5f);
    }

    voiceLine.push (feed.data(), n);

    // A voice whose weight is exactly 0 is not heard; its phases still move on.
    runStatic (n, !(steadyDrift && drift[0] == 1.0f), steadyDetune && steadyDelay && steadyOffset);
    runDrift (n, !(steadyDrift && drift[0] == 0.0f));
    runReflections (n);

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        // At a weight of exactly 1 the copy is the drift voice's alone.
        const auto d = drift[j];
        copyL[j] = d == 1.0f ? driftL[j] : staticL[j] + (driftL[j] - staticL[j]) * d;
        copyR[j] = d == 1.0f ? driftR[j] : staticR[j] + (driftR[j] - staticR[j]) * d;
    }

    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        copyL[j] = (float)highCutLeft.process (copyL[j]);
        copyR[j] = (float)highCutRight.process (copyR[j]);
    }

    const auto finish = [&] (std::size_t j, const StereoPlacement::Gains& gains)
    {
        const auto placed = StereoPlacement::place (gains, {copyL[j], copyR[j]}, {inL[j], inR[j]},
                                                    {ambienceL[j], ambienceR[j]}, space[j]);
        auto outL = placed.left;
        auto outR = placed.right;

        const auto mono = (outL + outR) * 0.5f;
        outL = outL + (mono - outL) * monoCheck[j];
        outR = outR + (mono - outR) * monoCheck[j];

        outL = outL * trim[j];
        outR = outR * trim[j];

        left[j] = outL + (inL[j] - outL) * bypass[j];
        right[j] = outR + (inR[j] - outR) * bypass[j];
    };

    if (steadySpread && steadyMix)
    {
        const auto gains = placement.gainsFor (spread[0], mix[0]);
        for (std::size_t j = 0; j < (std::size_t)n; ++j)
            finish (j, gains);
    }
    else
    {
        for (std::size_t j = 0; j < (std::size_t)n; ++j)
            finish (j, placement.gainsFor (spread[j], mix[j]));
    }

    for (int j = 0; j < n; ++j)
    {
        const auto outL = (double)left[j];
        const auto outR = (double)right[j];
        averages.lr = averages.lr + (outL * outR - averages.lr) * alpha;
        averages.ll = averages.ll + (outL * outL - averages.ll) * alpha;
        averages.rr = averages.rr + (outR * outR - averages.rr) * alpha;
    }
}

void DoublerChain::runStatic (int n, bool audible, bool steady) noexcept
{
    // Two taps half a window apart sweep through the window, crossfaded with a raised cosine.
    const auto voice = [&] (StaticTaps& taps, const Chunk& delays, const Chunk& ratios, Chunk& out)
    {
        if (!audible && steady)
        {
            // Not heard: only the phase moves on, by the same steps as below.
            const auto w = windowFor (delays[0], maxWindow);
            if (ratios[0] != taps.lastRatio || w != taps.lastWindow)
            {
                taps.lastRatio = ratios[0];
                taps.lastWindow = w;
                taps.step = (double)(1.0f - ratios[0]) / (double)w;
            }

            if (std::isfinite (taps.step))
            {
                for (int j = 0; j < n; ++j)
                {
                    taps.phase = taps.phase + taps.step;
                    if (taps.phase >= 1.0 || taps.phase < 0.0)
                        taps.phase = taps.phase - std::floor (taps.phase);
                }
            }
            return;
        }

        for (std::size_t j = 0; j < (std::size_t)n; ++j)
        {
            window[j] = windowFor (delays[j], maxWindow);

            if (ratios[j] != taps.lastRatio || window[j] != taps.lastWindow)
            {
                taps.lastRatio = ratios[j];
                taps.lastWindow = window[j];
                taps.step = (double)(1.0f - ratios[j]) / (double)window[j];
            }

            phase[j] = (float)taps.phase;

            // A non-finite step (zero window) would leave the phase NaN until the next prepare.
            if (std::isfinite (taps.step))
            {
                taps.phase = taps.phase + taps.step;
                if (taps.phase >= 1.0 || taps.phase < 0.0)
                    taps.phase = taps.phase - std::floor (taps.phase);
            }
        }

        if (!audible)
            return;

        for (std::size_t j = 0; j < (std::size_t)n; ++j)
            gain[j] = 0.5f - 0.5f * cosine (twoPi * phase[j]);

        for (std::size_t j = 0; j < (std::size_t)n; ++j)
        {
            const auto p = phase[j];
            const auto q = p + 0.5f >= 1.0f ? (p + 0.5f) - 1.0f : p + 0.5f;
            positionA[j] = delays[j] + (q - 0.5f) * window[j];
            positionB[j] = delays[j] + (p - 0.5f) * window[j];
        }

        voiceLine.readRun (positionA.data(), n, tapA.data());
        voiceLine.readRun (positionB.data(), n, tapB.data());

        for (std::size_t j = 0; j < (std::size_t)n; ++j)
            out[j] = tapA[j] * (1.0f - gain[j]) + tapB[j] * gain[j];
    };

    voice (staticLeft, delayLeft, ratioDown, staticL);
    voice (staticRight, delayRight, ratioUp, staticR);
}

void DoublerChain::runDrift (int n, bool audible) noexcept
{
    const auto rate = (float)sampleRate;

    // The read position swept by two slow sines; 65 % of the deviation from the slow one.
    const auto voice = [&] (DriftOscillators& o, const Chunk& delays, Chunk& out)
    {
        if (!audible)
        {
            for (int j = 0; j < n; ++j)
            {
                o.phase1 = o.phase1 + o.increment1;
                if (o.phase1 > twoPi)
                    o.phase1 = o.phase1 - twoPi;

                o.phase2 = o.phase2 + o.increment2;
                if (o.phase2 > twoPi)
                    o.phase2 = o.phase2 - twoPi;
            }
            return;
        }

        for (std::size_t j = 0; j < (std::size_t)n; ++j)
        {
            const auto d = delays[j];
            const auto deviation = ratioUp[j] - 1.0f;

            if (deviation != o.lastDeviation || d != o.lastDelay)
            {
                o.lastDeviation = deviation;
                o.lastDelay = d;
                o.depth1 = 0.65f * deviation * rate / (o.rate1 * twoPi);
                o.depth2 = 0.35f * deviation * rate / (o.rate2 * twoPi);

                // Never nearer than 3 samples to the newest sample.
                const auto limit = d - 3.0f > 0.0f ? d - 3.0f : 0.0f;
                const auto depth = o.depth1 + o.depth2;
                if (depth > limit && depth > 0.0f)
                {
                    const auto scale = limit / depth;
                    o.depth1 = o.depth1 * scale;
                    o.depth2 = o.depth2 * scale;
                }
            }

            positionA[j] = d + o.depth1 * std::sin (o.phase1) + o.depth2 * std::sin (o.phase2);

            o.phase1 = o.phase1 + o.increment1;
            if (o.phase1 > twoPi)
                o.phase1 = o.phase1 - twoPi;

            o.phase2 = o.phase2 + o.increment2;
            if (o.phase2 > twoPi)
                o.phase2 = o.phase2 - twoPi;
        }

        voiceLine.readRun (positionA.data(), n, out.data());
    };

    voice (driftLeft, delayLeft, driftL);
    voice (driftRight, delayRight, driftR);
}

void DoublerChain::runReflections (int n) noexcept
{
    reflectionLine.push (feed.data(), n);

    reflectionLine.readTaps (tapTimeLeft, tapGainLeft, n, ambienceL.data());
    reflectionLine.readTaps (tapTimeRight, tapGainRight, n, ambienceR.data());

    allpass[0].process (ambienceL.data(), n);
    allpass[1].process (ambienceL.data(), n);
    allpass[2].process (ambienceR.data(), n);
    allpass[3].process (ambienceR.data(), n);

    // 6 kHz one-pole low-pass.
    for (std::size_t j = 0; j < (std::size_t)n; ++j)
    {
        lowpassLeft = (ambienceL[j] - lowpassLeft) * lowpassCoeff + lowpassLeft;
        lowpassRight = (ambienceR[j] - lowpassRight) * lowpassCoeff + lowpassRight;
        ambienceL[j] = lowpassLeft;
        ambienceR[j] = lowpassRight;
    }
}
