#pragma once

#include "plugin/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The doubler as a host sees it: the built VST3 module loaded through JUCE's VST3 hosting, with
// its parameters found by their display names.
class HostedDoubler
{
public:
    // Loads the module at bundle; nullptr and a message if it is missing or is not this plug-in.
    static std::unique_ptr<HostedDoubler> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                juce::String& error);

    // Sets a parameter through its own text-to-value conversion, after checking the text's form.
    juce::Result setParameter (const juce::String& id, const juce::String& text);

    // Sets all twelve parameters as --set would, from a factory preset's values.
    juce::Result applyPreset (const FactoryPreset& preset);

    // Takes the plug-in's own state block, or the block a JUCE host saves around it.
    juce::Result loadState (const juce::MemoryBlock& block);

    // The plug-in's own state block, as it sits inside every host's saved component state.
    juce::Result saveState (juce::MemoryBlock& block);

    // The current state as a VST3 preset file, exactly as a host saves one.
    juce::MemoryBlock getVst3PresetFile() const;

    // Mono or stereo in, stereo out. Prepare and release may be called from any thread while the
    // message thread runs its dispatch loop; process runs on the calling thread.
    juce::Result prepare (int numInputChannels, double sampleRate, int blockSize);
    void process (juce::AudioBuffer<float>& buffer);
    void release();

    double getTailSeconds() const;

private:
    explicit HostedDoubler (std::unique_ptr<juce::AudioPluginInstance> instance);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::array<juce::AudioProcessorParameter*, numParameters> parameters{};
    juce::MidiBuffer noMidi;
};
