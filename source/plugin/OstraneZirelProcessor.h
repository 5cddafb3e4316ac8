/*
 * Declares the audio processor that links the host, the doubling chain and the editor. Settings
 * flow from apvts to the audio thread through cached pointers, and results flow back through three
 * atomics and the scope feed, so neither direction needs a lock in this class.
 */
#pragma once

#include "dsp/DoublerChain.h"
#include "dsp/ScopeFrame.h"
#include "dsp/StereoCorrelation.h"
#include "plugin/ParameterTable.h"
#include "plugin/ScopeFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class OstraneZirelProcessor : public juce::AudioProcessor
{
public:
    // The scope feed's limits are repeated here so that users of the processor can size their
    // buffers without naming ScopeFeed.
    static constexpr int scopeFifoCapacity = ScopeFeed::capacity;
    static constexpr int scopeDecimation = ScopeFeed::decimation;
    static constexpr int scopeReadMax = ScopeFeed::readMax;

    OstraneZirelProcessor();
    ~OstraneZirelProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Static because the constructor calls it while apvts is still being initialised.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Message thread only: copies up to scopeReadMax pending frames, oldest first, into dest.
    int readScopeFrames (ScopeFrame* dest);

    // Owns the atomics that rawValues points to. It is declared first, so it is built before those
    // pointers are filled and destroyed after them.
    juce::AudioProcessorValueTreeState apvts;

    // These starting values are what a reader sees until the first block with samples has been
    // processed.
    std::atomic<float> outputPeakDb{-100.0f};
    std::atomic<float> correlation{1.0f};
    std::atomic<float> monoDropDb{0.0f};

private:
    DoublerChain::Settings readSettings() const noexcept;
    void publishMeters (float blockPeak);

    // The raw values the audio thread reads, looked up once.
    std::array<std::atomic<float>*, numParameters> rawValues{};

    DoublerChain chain;

    // Filled from processBlock through the chain's callback and emptied by readScopeFrames on the
    // message thread.
    ScopeFeed scopeFeed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneZirelProcessor)
};
