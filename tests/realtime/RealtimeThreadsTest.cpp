#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

// Built with -fsanitize=realtime (tools/sanitize.sh rtsan), RealtimeSanitizer checks at run time
// everything called from a nonblocking function: any allocation, lock, wait or system call inside it
// is reported and aborts the test. Other builds run the same test as a plain concurrency test.
#if defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::nonblocking)
#define ZIREL_NONBLOCKING [[clang::nonblocking]]
#endif
#endif
#ifndef ZIREL_NONBLOCKING
#define ZIREL_NONBLOCKING
#endif

namespace
{
constexpr int hostBlocks = 100000;
constexpr double sampleRate = 48000.0;
constexpr int largestBlock = 1024;

// The compiler cannot prove that processBlock is nonblocking, since JUCE is not annotated; the run-time
// check is the one that counts.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunknown-warning-option"
#pragma clang diagnostic ignored "-Wfunction-effects"
#endif
void processOnAudioThread (OstraneZirelProcessor& processor, juce::AudioBuffer<float>& buffer,
                           juce::MidiBuffer& midi) ZIREL_NONBLOCKING
{
    processor.processBlock (buffer, midi);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// What a host does on its audio thread before it hands a block over: apply automation through the
// parameters, which reach the processor as their atomic raw values.
void automate (OstraneZirelProcessor& processor, juce::Random& random)
{
    const auto& parameters = processor.getParameters();

    for (auto changes = random.nextInt (3); --changes >= 0;)
        parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
}

juce::MemoryBlock stateWith (const char* id, float rawValue)
{
    ProcessorRig rig;
    rig.set (id, rawValue);

    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    return state;
}
} // namespace

// The audio thread runs host blocks of changing sizes, split where automation lands, while the editor
// drains the scope and reads the meters on a second thread and the host saves and restores the state
// on a third.
TEST (RealtimeThreads, ProcessBlockStaysRealtimeSafeWhileEditorAndHostWorkAlongside)
{
    OstraneZirelProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, largestBlock);
    processor.prepareToPlay (sampleRate, largestBlock);

    const juce::MemoryBlock states[]{stateWith ("mode", 0.0f), stateWith ("delay", 40.0f),
                                     stateWith ("bypass", 1.0f)};

    std::atomic<bool> audioDone{false};
    std::atomic<int> framesRead{0}, stateRounds{0};
    std::atomic<bool> metersSane{true};

    std::thread editor (
        [&]
        {
            ScopeFrame batch[OstraneZirelProcessor::scopeReadMax];

            while (!audioDone)
            {
                int n;
                do
                {
                    n = processor.readScopeFrames (batch);
                    framesRead += n;
                } while (n == OstraneZirelProcessor::scopeReadMax);

                const auto c = processor.correlation.load();
                if (!(c >= -1.0f && c <= 1.0f && std::isfinite (processor.outputPeakDb.load()) &&
                      std::isfinite (processor.monoDropDb.load())))
                    metersSane = false;

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

    std::thread host (
        [&]
        {
            juce::MemoryBlock saved;

            for (int round = 0; !audioDone; ++round)
            {
                processor.getStateInformation (saved);
                processor.setStateInformation (states[round % 3].getData(), (int)states[round % 3].getSize());
                ++stateRounds;
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

    const auto source = makeVoiceSignal ((int)sampleRate * 2, sampleRate);
    std::vector<float> left ((size_t)largestBlock), right ((size_t)largestBlock);
    juce::MidiBuffer midi;
    juce::Random random (2024);
    int calls = 0, position = 0;
    bool outputFinite = true;

    const auto start = std::chrono::steady_clock::now();

    for (int block = 0; block < hostBlocks; ++block)
    {
        const auto size = random.nextBool() ? 1 + random.nextInt (256) : 1 << random.nextInt (11);

        for (int i = 0; i < size; ++i, position = (position + 1) % (int)source.size())
        {
            left[(size_t)i] = source[(size_t)position];
            right[(size_t)i] = 0.8f * source[(size_t)position];
        }

        // Automation between blocks, and at up to two points inside the block, where the host splits it.
        const auto splitA = random.nextInt (size + 1), splitB = random.nextInt (size + 1);
        const int bounds[]{0, std::min (splitA, splitB), std::max (splitA, splitB), size};

        for (int piece = 0; piece < 3; ++piece)
        {
            const auto from = bounds[piece], count = bounds[piece + 1] - from;
            if (count == 0)
                continue;

            automate (processor, random);

            float* channels[]{left.data() + from, right.data() + from};
            juce::AudioBuffer<float> buffer (channels, 2, count);
            processOnAudioThread (processor, buffer, midi);
            ++calls;
        }

        outputFinite = outputFinite && allFinite (left) && allFinite (right);
    }

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    audioDone = true;
    editor.join();
    host.join();

    std::cout << "[ realtime ] " << hostBlocks << " host blocks in " << calls << " processBlock calls, "
              << seconds << " s; " << framesRead << " scope frames read, " << stateRounds
              << " state saves and restores" << std::endl;

    EXPECT_TRUE (outputFinite);
    EXPECT_TRUE (metersSane);
    EXPECT_GT (framesRead.load(), 0);
    EXPECT_GT (stateRounds.load(), 0);
}
