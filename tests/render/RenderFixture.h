#pragma once

#include "support/ChildCommand.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <set>
#include <vector>

// A scratch folder per test, test signals written in any of the renderer's formats, and
// zirel-render run as a child process the way a user runs it.
class RenderFixture : public ::testing::Test
{
protected:
    using Run = CommandRun;

    struct Audio
    {
        std::vector<std::vector<float>> channels;
        double sampleRate = 0.0;
        int bitsPerSample = 0;
        bool isFloat = false;

        int numFrames() const { return channels.empty() ? 0 : (int)channels[0].size(); }
    };

    void SetUp() override;
    void TearDown() override;

    // A voice-like harmonic tone, peak 0.5; channel 1 of a stereo file is a different tone.
    juce::File writeTone (const juce::String& name, int numChannels, double sampleRate, double seconds,
                          int bitsPerSample = 16);

    juce::File writeAudio (const juce::String& name, const Audio& audio);
    Audio readAudio (const juce::File& file);

    Run render (const juce::StringArray& arguments);

    // The names of everything in a folder, hidden files included.
    static std::set<juce::String> namesIn (const juce::File& folder);

    juce::File folder;
};
