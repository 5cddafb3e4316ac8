#pragma once

#include "CutFilters.h"
#include "DelayLine.h"
#include "DetuneRatios.h"
#include "DoublerSettings.h"
#include "DriftVoice.h"
#include "EarlyReflections.h"
#include "MeterSums.h"
#include "ParameterRamps.h"
#include "StaticVoice.h"
#include "StereoPlacement.h"

#include <algorithm>
#include <array>

// The doubler's whole chain: mono feed with low cut, the static and the drift copies with their mode
// crossfade, high cut on the copies, early-reflection ambience, placement and mix, mono check, output
// trim and bypass, and the sums the meters are computed from.
//
// It runs its units over chunks of samples, and skips work whose result cannot change the output:
// parameter ramps that have finished, and the voices of the mode that is faded out completely. The
// four voices read one line, since they would all hold the same feed. The output stays within 1e-6
// of the plain per-sample form on full-scale input and does not depend on how the stream is cut
// into blocks.
class DoublerChain
{
public:
    using Settings = DoublerSettings;
    using Averages = MeterSums::Averages;

    // Sizes and clears every line, filter state and average; the ramps start at the settings'
    // values. The only place that allocates.
    void prepare (double sampleRate, const Settings& settings);

    // Once per block, before process: new ramp targets; a changed cut-off redesigns its filters.
    void setSettings (const Settings& settings) noexcept;

    // Processes the block in place and returns its output peak. right is null for a one-channel
    // buffer: the right input is then the left one, and the right result is seen only by the sink.
    // sink (left, right, n) is handed every chunk of output once it is final. Non-finite input
    // samples are heard as silence. The caller flushes denormals (the plug-in does for the block).
    template <typename ChunkSink>
    float process (float* left, float* right, int numSamples, ChunkSink&& sink) noexcept
    {
        for (int done = 0; done < numSamples; done += chunkSize)
        {
            const auto n = std::min (chunkSize, numSamples - done);
            const float* rightOut = processChunk (left + done, right != nullptr ? right + done : nullptr, n);
            sink (static_cast<const float*> (left + done), rightOut, n);
        }

        return meters.takePeak();
    }

    float process (float* left, float* right, int numSamples) noexcept
    {
        return process (left, right, numSamples, [] (const float*, const float*, int) {});
    }

    Averages getAverages() const noexcept { return meters.getAverages(); }

private:
    static constexpr int chunkSize = DelayLine::maxRun;
    using Chunk = std::array<float, chunkSize>;

    // Returns where the right output went: right, or the chain's own chunk when it is null.
    const float* processChunk (float* left, float* right, int n) noexcept;
    void readInputAndFeed (const float* left, const float* right, int n) noexcept;
    void setCopyTimings (int n) noexcept;
    // The copies after the mode crossfade: the chain's own chunks, which the high cuts work on in place.
    struct Copies
    {
        float* left;
        float* right;
    };
    Copies runVoices (int n) noexcept;

    const float* ramp (engine::Ramp r) const noexcept { return ramps.chunk (r); }

    double sampleRate = 44100.0;

    CutFilters filters;

    ParameterRamps ramps;

    DetuneRatios detuneRatios;
    DelayLine voiceLine;
    StaticVoice staticLeft, staticRight;
    DriftVoice driftLeft{engine::driftLeft}, driftRight{engine::driftRight};
    EarlyReflections reflections;
    StereoPlacement placement;
    MeterSums meters;

    // The chunk's signals between the stages.
    Chunk inL{}, inR{}, feed{}, delayLeft{}, delayRight{}, ratioDown{}, ratioUp{}, deviation{};
    Chunk staticL{}, staticR{}, driftL{}, driftR{}, copyL{}, copyR{}, ambienceL{}, ambienceR{}, outRight{};
};
