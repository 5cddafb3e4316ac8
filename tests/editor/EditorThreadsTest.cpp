#include "EditorFixture.h"

#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace editortest;

// What a host really does at once: its audio thread processes, its message thread opens, refreshes
// and closes the editor and moves controls, and a third thread saves and restores the state. Run
// under ThreadSanitizer, any data race between them is reported.
TEST (EditorThreads, AudioEditorAndStateThreadsRunTogether)
{
    ScopedConfigFolder config;

    ProcessorRig rig (48000.0, 256);
    rig.prepare();
    auto& processor = rig.processor;

    juce::MemoryBlock initialState;
    processor.getStateInformation (initialState);

    std::atomic<bool> running{true};
    std::atomic<int> blocksProcessed{0}, statesRestored{0};

    std::thread audio (
        [&]
        {
            const auto source = makeVoiceSignal (256, 48000.0);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            while (running.load())
            {
                buffer.copyFrom (0, 0, source.data(), 256);
                buffer.copyFrom (1, 0, source.data(), 256);
                processor.processBlock (buffer, midi);
                blocksProcessed.fetch_add (1);
            }
        });

    std::thread state (
        [&]
        {
            juce::MemoryBlock saved;
            while (running.load())
            {
                processor.getStateInformation (saved);
                processor.setStateInformation (
                    statesRestored.load() % 2 == 0 ? saved.getData() : initialState.getData(),
                    (int)(statesRestored.load() % 2 == 0 ? saved.getSize() : initialState.getSize()));
                statesRestored.fetch_add (1);
            }
        });

    // This thread is the message thread: editors come and go, the timer ticks, controls move.
    for (int opened = 0; opened < 12; ++opened)
    {
        std::unique_ptr<OstraneZirelEditor> editor (
            dynamic_cast<OstraneZirelEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);

        for (int tick = 0; tick < 10; ++tick)
        {
            editor->timerCallback();
            editor->detuneKnob.slider.setValue (5.0 + tick, juce::sendNotificationSync);
            editor->monoButton.setToggleState (tick % 2 == 0, juce::sendNotificationSync);
            dispatchPendingMessages();
        }
    }

    // However slow the machine, let both other threads get some work in before they stop.
    while (blocksProcessed.load() < 50 || statesRestored.load() < 5)
        std::this_thread::yield();

    running = false;
    audio.join();
    state.join();
    dispatchPendingMessages();

    EXPECT_GE (blocksProcessed.load(), 50);
    EXPECT_GE (statesRestored.load(), 5);
}
