#pragma once

#include "BiquadFilter.h"
#include "DetuneRatios.h"
#include "LinearSmoother.h"
#include "StereoPlacement.h"

#include <algorithm>
#include <array>
#include <vector>

// The doubler's whole per-sample chain: mono feed with low cut, the static and the drift copies with
// their mode crossfade, high cut on the copies, early-reflection ambience, placement and mix, mono
// check, output trim and bypass, and the sums the meters are computed from.
//
// It works on chunks of samples so the stages run as loops over short arrays, and it skips work
// whose result cannot change the output: parameter ramps that have finished, and the voices of the
// mode that is faded out completely. The four voices read one line, since they would all hold the
// same feed. The output stays within 1e-6 of the plain per-sample form on full-scale input and does
// not depend on how the stream is cut into blocks.
class DoublerChain
{
public:
    // Parameter values in their own units: cents, ms, percent, dB, Hz; switches and mode as 0 or 1.
    struct Settings
    {
        float detune = 0.0f, delay = 0.0f, offset = 0.0f, spread = 0.0f, mix = 0.0f, space = 0.0f;
        float outputTrim = 0.0f, monoCheck = 0.0f, bypass = 0.0f, mode = 0.0f;
        float lowCut = 0.0f, highCut = 0.0f;
    };

    // Running averages of L * R, L * L and R * R over the output (0.3 s time constant).
    struct Averages
    {
        double lr = 0.0, ll = 0.0, rr = 0.0;
    };

    DoublerChain();

    // Sizes and clears every line, filter state and average; the ramps start at the settings'
    // values. The only place that allocates.
    void prepare (double sampleRate, const Settings& settings);

    // Once per block, before process: new ramp targets; a changed cut-off redesigns its filters.
    void setSettings (const Settings& settings) noexcept;

    // Processes both channels in place and returns the block's output peak. Non-finite input samples
    // are heard as silence. The caller flushes denormals (the processor does for the whole block).
    float process (float* left, float* right, int numSamples) noexcept;

    Averages getAverages() const noexcept { return averages; }

    static constexpr int chunkSize = 64;

private:
    static constexpr std::size_t numTaps = 6;

    // A power-of-two ring written twice (at i and i + size) so that a run of slots can be read
    // without wrapping. Reads clamp to the nominal ring of the plain delay line, so they give the
    // same sample however many slots of headroom the ring has.
    struct Ring
    {
        std::vector<float> data;
        int mask = 0, writeIndex = 0;
        float maxDelay = 0.0f;

        void rebuild (double sampleRate, double seconds);
        void push (const float* x, int n) noexcept;
        // Cubic read d samples behind the newest sample as it was `back` pushes ago.
        float read (float d, int back) const noexcept
        {
            // max (lo, min (d, hi)) also turns a NaN delay into the lower bound.
            d = std::max (2.0f, std::min (d, maxDelay));
            const auto i = (int)d;
            return cubic (data.data() + ((writeIndex - back - i - 3) & mask), 1.0f - (d - (float)i));
        }

        // out[j] = read (positions[j], n - 1 - j): the reads of a chunk whose n samples were pushed.
        void readRun (const float* positions, int n, float* out) const noexcept;

        // Catmull-Rom between y[1] (t = 0) and y[2] (t = 1).
        static float cubic (const float* y, float t) noexcept
        {
            const auto a = (y[2] - y[0]) * 0.5f;
            const auto b = a + (y[1] - y[2]);
            const auto c = (y[3] - y[1]) * 0.5f + (b + (y[1] - y[2]));
            return ((c * t - (b + c)) * t + a) * t + y[1];
        }
        // For each of the last n pushed samples, the sum of the fixed delays read times their gains.
        void readTaps (const std::array<float, numTaps>& delays, const float* gains, int n,
                       float* sum) const noexcept;
    };

    struct Allpass
    {
        std::vector<float> buffer;
        int index = 0;
        void process (float* x, int n) noexcept;
    };

    void processChunk (float* left, float* right, int n) noexcept;
    // steady: delays and ratios hold still over the chunk.
    void runStatic (int n, bool audible, bool steady) noexcept;
    void runDrift (int n, bool audible) noexcept;
    void runReflections (int n) noexcept;

    double sampleRate = 44100.0;
    float maxWindow = 0.0f;
    double alpha = 0.0;

    BiquadFilter lowCutFilter, highCutLeft, highCutRight;
    float lastLowCutHz = -1.0f, lastHighCutHz = -1.0f;

    LinearSmoother detuneCents, delaySamples, offsetSamples, spreadAmount, mixAmount, spaceAmount, trimGain,
        monoCheckAmount, bypassAmount, driftAmount;

    Ring voiceLine;

    // The two crossfaded taps of a static voice. The phase step only changes with ratio and window.
    struct StaticTaps
    {
        double phase = 0.5;
        float lastRatio = -1.0f, lastWindow = -1.0f;
        double step = 0.0;
    };
    StaticTaps staticLeft, staticRight;

    // The two sines of a drift voice. Their depths only change with deviation and delay.
    struct DriftOscillators
    {
        float rate1, rate2, start1, start2;
        float increment1 = 0.0f, increment2 = 0.0f, phase1 = 0.0f, phase2 = 0.0f;
        float lastDeviation = -1.0f, lastDelay = -1.0f, depth1 = 0.0f, depth2 = 0.0f;
    };
    DriftOscillators driftLeft{0.83f, 1.7f, 0.0f, 1.3f};
    DriftOscillators driftRight{1.07f, 2.3f, 2.1f, 0.4f};

    Ring reflectionLine;
    std::array<float, numTaps> tapTimeLeft{}, tapTimeRight{};
    std::array<Allpass, 4> allpass; // left 1, left 2, right 1, right 2
    float lowpassCoeff = 0.0f, lowpassLeft = 0.0f, lowpassRight = 0.0f;

    DetuneRatios detuneRatios;
    StereoPlacement placement;
    Averages averages;

    // Per-sample values of the chunk being processed.
    using Chunk = std::array<float, chunkSize>;
    Chunk inL{}, inR{}, detune{}, delay{}, offset{}, spread{}, mix{}, space{}, drift{}, monoCheck{}, bypass{},
        trim{};
    Chunk delayLeft{}, delayRight{}, ratioDown{}, ratioUp{}, feed{};
    Chunk staticL{}, staticR{}, driftL{}, driftR{}, ambienceL{}, ambienceR{};
    Chunk copyL{}, copyR{}, window{}, phase{}, gain{}, positionA{}, positionB{}, tapA{}, tapB{};
};
