// Real-time factors of the built VST3 module as a host runs it: loaded through JUCE's VST3 hosting,
// a mono input bus and a stereo output bus, default settings but the mode, the same voice and block
// size as bench_chain_realtime. Prints seconds of audio per second of wall-clock time, then per
// second of the calling thread's CPU time (the thread that runs the blocks, as a host's audio thread
// does). tools/bench-peers.sh prints them next to the chain alone and the peer plug-ins.
//
//   bench_hosted_realtime static|drift SAMPLE_RATE [SECONDS [BLOCK_SIZE [BUNDLE]]]
#include "HostedDoubler.h"
#include "support/TestSignals.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

int fail (const juce::String& message)
{
    std::fprintf (stderr, "bench_hosted_realtime: %s\n", message.toRawUTF8());
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3 || (std::strcmp (argv[1], "static") != 0 && std::strcmp (argv[1], "drift") != 0))
    {
        std::fprintf (
            stderr,
            "usage: bench_hosted_realtime static|drift SAMPLE_RATE [SECONDS [BLOCK_SIZE [BUNDLE]]]\n");
        return 2;
    }

    const auto drift = std::strcmp (argv[1], "drift") == 0;
    const auto sampleRate = std::atof (argv[2]);
    const auto seconds = argc > 3 ? std::atof (argv[3]) : 60.0;
    const auto blockSize = argc > 4 ? std::atoi (argv[4]) : 512;
    const juce::File bundle (argc > 5 ? juce::String::fromUTF8 (argv[5]) : juce::String (ZIREL_VST3_BUNDLE));

    if (!(sampleRate >= 8000.0 && sampleRate <= 768000.0) || !(seconds > 0.0) || blockSize < 1)
    {
        std::fprintf (stderr,
                      "bench_hosted_realtime: rate 8000 to 768000 Hz, seconds > 0, block size >= 1\n");
        return 2;
    }

    // JUCE's VST3 hosting expects a message thread; this one serves.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::String error;
    auto doubler = HostedDoubler::load (bundle, sampleRate, blockSize, error);
    if (doubler == nullptr)
        return fail (error);

    if (const auto set = doubler->setParameter ("mode", drift ? "Drift" : "Static"); set.failed())
        return fail (set.getErrorMessage());

    if (const auto prepared = doubler->prepare (1, sampleRate, blockSize); prepared.failed())
        return fail (prepared.getErrorMessage());

    // Two seconds of voice, looped; the host hands over a fresh block each time.
    const auto source = makeVoiceSignal ((int)(2.0 * sampleRate), sampleRate, 0.6f);
    juce::AudioBuffer<float> buffer (2, blockSize);

    const auto total = (long long)(seconds * sampleRate);
    size_t position = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto cpuStart = threadCpuSeconds();

    for (long long done = 0; done < total; done += blockSize)
    {
        auto* left = buffer.getWritePointer (0);
        for (int i = 0; i < blockSize; ++i)
        {
            left[i] = source[position];
            position = position + 1 == source.size() ? 0 : position + 1;
        }
        buffer.clear (1, 0, blockSize);

        doubler->process (buffer);
    }

    const auto cpu = threadCpuSeconds() - cpuStart;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    doubler->release();

    const auto audio = (double)total / sampleRate;
    std::printf ("%.1f %.1f\n", audio / elapsed.count(), audio / cpu);
    return 0;
}
