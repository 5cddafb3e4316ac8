#include "feed/BypassedRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr int codeRange = 8192; // more than the ring holds, so a code names a frame unambiguously
constexpr int totalFrames = 100000;

// Every sample of frame f carries f's code, left positive and right negative; the frame the scope
// keeps is the last sample of each group of four.
float codeOf (int frame)
{
    return (float)(frame % codeRange + 1) / (float)codeRange;
}

int decode (float value)
{
    return (int)std::lround (value * (float)codeRange) - 1;
}
} // namespace

// The audio thread writes while the message thread drains. The writer only waits, as a test rig,
// so that a reader that keeps up never finds the ring full: then every frame must arrive once, in
// order and whole.
TEST (ScopeFifoThreads, AReaderOnAnotherThreadGetsEveryFrameOnceInOrder)
{
    BypassedRig rig;
    auto& processor = rig.processor;

    std::atomic<int> framesRead{0};
    std::atomic<bool> stop{false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);

    std::thread audio (
        [&]
        {
            const int blockSizes[]{64, 480, 512, 13, 1024, 1, 333};
            std::vector<float> left (1024), right (1024);
            juce::MidiBuffer midi;
            int sample = 0;

            for (size_t block = 0; sample < totalFrames * 4 && !stop; ++block)
            {
                const auto n =
                    std::min (blockSizes[block % std::size (blockSizes)], totalFrames * 4 - sample);

                while (sample / 4 - framesRead.load() + n / 4 + 1 >
                       OstraneZirelProcessor::scopeFifoCapacity - 1)
                {
                    if (stop || std::chrono::steady_clock::now() > deadline)
                        return;
                    std::this_thread::yield();
                }

                for (int i = 0; i < n; ++i)
                {
                    left[(size_t)i] = codeOf ((sample + i) / 4);
                    right[(size_t)i] = -left[(size_t)i];
                }

                float* channels[]{left.data(), right.data()};
                juce::AudioBuffer<float> buffer (channels, 2, n);
                processor.processBlock (buffer, midi);
                sample += n;
            }
        });

    int next = 0;
    juce::String failure;
    ScopeFrame batch[OstraneZirelProcessor::scopeReadMax];

    while (failure.isEmpty() && next < totalFrames && std::chrono::steady_clock::now() < deadline)
    {
        const auto n = processor.readScopeFrames (batch);

        for (int k = 0; k < n && failure.isEmpty(); ++k, ++next)
        {
            const auto expected = next % codeRange;
            if (decode (batch[k].left) != expected || decode (-batch[k].right) != expected)
                failure << "frame " << next << " arrived as (" << decode (batch[k].left) << ", "
                        << decode (-batch[k].right) << ")";
        }
        framesRead = next;

        // The meter values are read concurrently too; each must be a whole, sensible value.
        const auto c = processor.correlation.load();
        const auto drop = processor.monoDropDb.load();
        const auto peak = processor.outputPeakDb.load();
        if (!(c >= -1.0f && c <= 1.0f && drop >= -60.0f && drop <= 1e-4f && peak >= -100.0f))
            failure << "meters read " << peak << " dB, " << c << ", " << drop << " dB";

        if (n < OstraneZirelProcessor::scopeReadMax)
            std::this_thread::yield();
    }

    stop = true;
    audio.join();
    ASSERT_TRUE (failure.isEmpty()) << failure;
    EXPECT_EQ (next, totalFrames);
    EXPECT_EQ (processor.readScopeFrames (batch), 0) << "the writer stops at the last frame";
}
