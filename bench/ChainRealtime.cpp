// Real-time factors of the doubler chain, mono in and stereo out in host blocks as the plug-in runs
// it: seconds of audio per second of wall-clock time, then per second of the process's CPU time.
// tools/bench-peers.sh prints them next to peer plug-ins measured in the same run.
//
//   bench_chain_realtime [--plain] static|drift SAMPLE_RATE [SECONDS [BLOCK_SIZE]]
//
// --plain times the plain per-sample form of the chain that the tests hold the chain against.
#include "dsp/DoublerChain.h"
#include "dsp/reference/ReferenceChain.h"
#include "support/TestSignals.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
struct Factors
{
    double wall, cpu;
};

template <typename Chain>
Factors realtimeFactors (bool drift, double sampleRate, double seconds, int blockSize)
{
    auto raw = defaultRawValues();
    raw[modeIndex] = drift ? 1.0f : 0.0f;
    const auto settings = DoublerSettings::fromRaw (raw);

    // Two seconds of voice, looped.
    const auto source = makeVoiceSignal ((int)(2.0 * sampleRate), sampleRate, 0.6f);
    std::vector<float> left ((size_t)blockSize), right ((size_t)blockSize);
    Chain chain;
    chain.prepare (sampleRate, settings);

    const auto total = (long long)(seconds * sampleRate);
    size_t position = 0;
    volatile float sink = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    const auto cpuStart = std::clock();

    for (long long done = 0; done < total; done += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t)i] = source[position];
            position = position + 1 == source.size() ? 0 : position + 1;
        }

        // A mono input bus: the right channel carries the left one.
        std::memcpy (right.data(), left.data(), sizeof (float) * (size_t)blockSize);
        chain.setSettings (settings);
        sink = sink + chain.process (left.data(), right.data(), blockSize);
    }

    const auto cpu = (double)(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const auto audio = (double)total / sampleRate;
    return {audio / elapsed.count(), audio / cpu};
}
} // namespace

int main (int argc, char** argv)
{
    auto plain = false;
    if (argc > 1 && std::strcmp (argv[1], "--plain") == 0)
    {
        plain = true;
        --argc;
        ++argv;
    }

    if (argc < 3 || (std::strcmp (argv[1], "static") != 0 && std::strcmp (argv[1], "drift") != 0))
    {
        std::fprintf (
            stderr,
            "usage: bench_chain_realtime [--plain] static|drift SAMPLE_RATE [SECONDS [BLOCK_SIZE]]\n");
        return 2;
    }

    const auto drift = std::strcmp (argv[1], "drift") == 0;
    const auto sampleRate = std::atof (argv[2]);
    const auto seconds = argc > 3 ? std::atof (argv[3]) : 60.0;
    const auto blockSize = argc > 4 ? std::atoi (argv[4]) : 512;

    if (!(sampleRate >= 8000.0 && sampleRate <= 768000.0) || !(seconds > 0.0) || blockSize < 1)
    {
        std::fprintf (stderr, "bench_chain_realtime: rate 8000 to 768000 Hz, seconds > 0, block size >= 1\n");
        return 2;
    }

    const auto factors = plain ? realtimeFactors<ReferenceChain> (drift, sampleRate, seconds, blockSize)
                               : realtimeFactors<DoublerChain> (drift, sampleRate, seconds, blockSize);
    std::printf ("%.1f %.1f\n", factors.wall, factors.cpu);
    return 0;
}
