/*
 * Times processBlock on a rig prepared before the timed loop, feeding it the same block of voice
 * in each iteration.
 */
#include "support/ProcessorRig.h"

#include <benchmark/benchmark.h>

// Cost of one block of the whole chain at the default settings, across host block sizes and rates.
static void processBlock (benchmark::State& state)
{
    const auto blockSize = (int)state.range (0);
    const auto sampleRate = (double)state.range (1);

    juce::ScopedJuceInitialiser_GUI juce;
    ProcessorRig rig (sampleRate, blockSize);
    rig.prepare();

    const auto source = makeVoiceSignal (blockSize, sampleRate);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // The block is processed in place, so the input is copied in again; otherwise the chain
        // would be fed its own output.
        buffer.copyFrom (0, 0, source.data(), blockSize);
        buffer.copyFrom (1, 0, source.data(), blockSize);
        rig.processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    // Seconds of audio over the measured time: 1000 iterations of 512 frames at 48000 Hz count as
    // 10.67 s.
    state.counters["realtime_x"] =
        benchmark::Counter ((double)state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

BENCHMARK (processBlock)->Args ({64, 48000})->Args ({512, 48000})->Args ({512, 96000})->Args ({4096, 192000});

BENCHMARK_MAIN();
