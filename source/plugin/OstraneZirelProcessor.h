#pragma once

#include "dsp/BiquadFilter.h"
#include "dsp/DetuneRatios.h"
#include "dsp/DriftVoice.h"
#include "dsp/EarlyReflections.h"
#include "dsp/ScopeFrame.h"
#include "dsp/StaticVoice.h"
#include "dsp/StereoPlacement.h"
#include "plugin/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class OstraneZirelProcessor : public juce::AudioProcessor
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    static constexpr int scopeFifoCapacity = 4096;
    static constexpr int scopeDecimation = 4;
    static constexpr int scopeReadMax = 512;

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

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Message thread only: copies up to scopeReadMax pending frames, oldest first, into dest.
    int readScopeFrames (ScopeFrame* dest);

    juce::AudioProcessorValueTreeState apvts;

    std::atomic<float> outputPeakDb{-100.0f};
    std::atomic<float> correlation{1.0f};
    std::atomic<float> monoDropDb{0.0f};

private:
    void updateTargets();
    void updateFilterDesigns();
    void publishMeters (float blockPeak);

    // The raw values the audio thread reads, looked up once.
    std::array<std::atomic<float>*, numParameters> rawValues{};

    double currentSampleRate = 44100.0;

    BiquadFilter lowCutFilter, highCutLeft, highCutRight;
    float lastLowCutHz = -1.0f;
    float lastHighCutHz = -1.0f;

    StaticVoice staticLeft, staticRight;
    DriftVoice driftLeft{0.83f, 1.7f, 0.0f, 1.3f};
    DriftVoice driftRight{1.07f, 2.3f, 2.1f, 0.4f};
    EarlyReflections reflections;

    Smoother detuneCents, delaySamples, offsetSamples, spreadAmount, mixAmount, spaceAmount, trimGain,
        monoCheckAmount, bypassAmount, driftAmount;

    double avgLR = 0.0, avgLL = 0.0, avgRR = 0.0;

    juce::AbstractFifo scopeFifo{scopeFifoCapacity};
    std::array<ScopeFrame, scopeFifoCapacity> scopeFrames{};
    int scopeCounter = 0;

    // Block-rate caches of per-sample maths whose inputs rarely move.
    DetuneRatios detuneRatios;
    StereoPlacement placement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneZirelProcessor)
};
