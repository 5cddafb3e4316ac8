#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Plays a voice-like tone through a hosted instance in real time, as a host's audio thread does,
// from construction to destruction.
class TonePlayer : public juce::Thread
{
public:
    explicit TonePlayer (juce::AudioPluginInstance& instanceToPlay);
    ~TonePlayer() override;

    int blocksProcessed() const { return blocks.load(); }

private:
    void run() override;

    juce::AudioPluginInstance& instance;
    std::atomic<int> blocks{0};
};
