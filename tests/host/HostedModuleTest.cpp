/*
 * Runs the built plug-in and pins what a host can observe: its description, the parameters' order,
 * numbers and texts, its audio, its bypass and its saved state. Each test loads an instance of its
 * own through loadModule and stops at once if there is none. Parameters are set and read through
 * the hosted parameter objects, on the normalised 0 to 1 scale or as text. The audio test calls
 * prepareToPlay before the first block and releaseResources after the last.
 */
#include "support/HostedModule.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// Loads the built VST3 bundle with JUCE's VST3 hosting, the same code JUCE-based hosts run.
namespace
{
// Returns the first match, or null. Two parameters are named "Bypass": the search gives entry 11
// of the list, not entry 12, which is the one getBypassParameter() returns.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace

TEST (HostedModule, DescribesItselfToTheHost)
{
    juce::PluginDescription description;
    const auto instance = loadModule (&description);
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (description.name, "Ostrane Zirel");
    EXPECT_EQ (description.manufacturerName, "Ostrane");
    EXPECT_EQ (description.version, "0.0.1");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    EXPECT_EQ (instance->getName(), "Ostrane Zirel");
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_NEAR (instance->getTailLengthSeconds(), 0.2, 1e-9);
    EXPECT_TRUE (instance->hasEditor());
}

TEST (HostedModule, ThirteenParametersWithPinnedHostNumbers)
{
    const auto instance = loadModule();
    ASSERT_NE (instance, nullptr);

    struct HostParameter
    {
        const char* name;
        juce::int64 hostNumber;
        // Null where the text is not compared.
        const char* text;
    };
    // Host projects store automation under these numbers: they must never change.
    const HostParameter expected[]{
        {"Detune", 812278777, "10.0"},    {"Delay", 95467907, "14.0"},  {"Offset", 1127703699, "4.0"},
        {"Spread", 1251799411, "55.0"},   {"Mix", 108124, "50.0"},      {"Low Cut", 1050588750, "150"},
        {"High Cut", 915452224, "10000"}, {"Space", 109637894, "20.0"}, {"Mode", 3357091, "Drift"},
        {"Mono Check", 670961637, "Off"}, {"Output", 873633987, "0.0"}, {"Bypass", 773352680, "Off"},
        {"Bypass", 1652125811, nullptr},
    };

    const auto& params = instance->getParameters();
    // Also keeps expected[i] and params[12] below within bounds.
    ASSERT_EQ (params.size(), (int)std::size (expected));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expected[i];
        // getParameterID belongs to the hosted parameter class, hence the cast. The identifier is
        // decimal text for an unsigned 32-bit number, which an int might not hold, so it is parsed
        // as 64 bits.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr);
        SCOPED_TRACE (e.name);

        EXPECT_EQ (hosted->getName (100), e.name);
        EXPECT_EQ (hosted->getParameterID().getLargeIntValue(), e.hostNumber);
        if (e.text != nullptr)
        {
            EXPECT_EQ (hosted->getCurrentValueAsText(), e.text);
        }
    }

    EXPECT_EQ (params[12], instance->getBypassParameter());
}

TEST (HostedModule, ProcessesAudioAndHonoursItsOwnBypass)
{
    const auto instance = loadModule();
    ASSERT_NE (instance, nullptr);

    instance->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    auto fill = [&buffer] (int block)
    {
        for (int i = 0; i < 512; ++i)
        {
            // block * 512 + i carries the phase on across blocks: block 1 starts at sample 512,
            // right after block 0's 511. At 44100 Hz the tone is about 351 Hz.
            const auto v = 0.5f * (float)std::sin ((block * 512 + i) * 0.05);
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
    };

    double energy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        fill (block);
        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
                energy += buffer.getSample (ch, i) * buffer.getSample (ch, i);
            }
    }
    // The input alone sums to about 5120 (a mean square of 0.125 over 2 * 20480 samples), so 100
    // rules out silence without pinning a level.
    EXPECT_GT (energy, 100.0);

    auto* bypass = findParameter (*instance, "Bypass");
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);

    for (int block = 40; block < 60; ++block)
    {
        fill (block);
        // processBlock overwrites the buffer, so the input is copied first.
        juce::AudioBuffer<float> input (buffer);
        instance->processBlock (buffer, midi);
        // Blocks 40 to 42, some 35 ms, are left for the change to bypass to settle; 43 to 59 must
        // match the input.
        if (block > 42)
        {
            for (int i = 0; i < 512; ++i)
                ASSERT_NEAR (buffer.getSample (1, i), input.getSample (1, i), 1e-6f) << block;
        }
    }

    instance->releaseResources();
}

TEST (HostedModule, StateRoundTripsThroughTheHost)
{
    const auto instance = loadModule();
    ASSERT_NE (instance, nullptr);

    auto* delay = findParameter (*instance, "Delay");
    auto* mode = findParameter (*instance, "Mode");
    ASSERT_NE (delay, nullptr);
    ASSERT_NE (mode, nullptr);

    delay->setValueNotifyingHost (delay->getValueForText ("27.5"));
    mode->setValueNotifyingHost (0.0f);
    ASSERT_EQ (delay->getCurrentValueAsText(), "27.5");

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    EXPECT_GT (state.getSize(), 100u);

    // Moved away from the saved values, so that the restore has something to undo.
    delay->setValueNotifyingHost (delay->getValueForText ("5"));
    mode->setValueNotifyingHost (1.0f);

    instance->setStateInformation (state.getData(), (int)state.getSize());
    EXPECT_EQ (delay->getCurrentValueAsText(), "27.5");
    EXPECT_EQ (mode->getCurrentValueAsText(), "Static");

    // A new instance restored from the same block agrees.
    const auto second = loadModule();
    // A fresh instance shows a delay of 14.0, as the parameter table above pins, so a restore that
    // did nothing could not pass for 27.5.
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int)state.getSize());
    EXPECT_EQ (findParameter (*second, "Delay")->getCurrentValueAsText(), "27.5");
}
