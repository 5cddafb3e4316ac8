// Feeds arbitrary bytes to setStateInformation, as a host does with a damaged or hostile project,
// and aborts when a restore leaves a parameter outside its range, when the next block of audio is
// not finite, or when the state it leaves does not survive a save and a restore.

#include "plugin/OstraneZirelProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

[[noreturn]] void fail (const char* what, const char* id, float value)
{
    std::fprintf (stderr, "StateFuzzer: %s: %s = %g\n", what, id, (double)value);
    std::abort();
}

// Two instances live for the whole run, since building one per input would cost most of the time.
// Before every input both go back to the defaults and the engine is prepared afresh, so an input
// always meets the same state and a finding replays on its own.
struct Instances
{
    Instances()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.getStateInformation (defaults);
    }

    void reset (OstraneZirelProcessor& p) const
    {
        p.setStateInformation (defaults.getData(), (int)defaults.getSize());
    }

    OstraneZirelProcessor processor, reloaded;
    juce::MemoryBlock defaults;
};

Instances* instances = nullptr;

void checkRanges (OstraneZirelProcessor& processor)
{
    for (const auto& entry : parameterTable)
    {
        const auto raw = processor.apvts.getRawParameterValue (entry.id)->load();
        if (!(raw >= entry.minimum && raw <= entry.maximum))
            fail ("raw value out of range", entry.id, raw);

        const auto normalised = processor.apvts.getParameter (entry.id)->getValue();
        if (!(normalised >= 0.0f && normalised <= 1.0f))
            fail ("normalised value out of range", entry.id, normalised);
    }
}

void checkAudio (OstraneZirelProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        const auto voice = 0.5f * std::sin (0.05f * (float)i);
        buffer.setSample (0, i, voice);
        buffer.setSample (1, i, -0.7f * voice);
    }

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            if (!std::isfinite (buffer.getSample (channel, i)))
                fail ("output not finite", channel == 0 ? "left" : "right", buffer.getSample (channel, i));
}

// What a restore accepted must come back unchanged from the plug-in's own save.
void checkSavedStateReloads (OstraneZirelProcessor& processor, OstraneZirelProcessor& reloaded)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    reloaded.setStateInformation (saved.getData(), (int)saved.getSize());

    for (const auto& entry : parameterTable)
    {
        const auto before = processor.apvts.getRawParameterValue (entry.id)->load();
        const auto after = reloaded.apvts.getRawParameterValue (entry.id)->load();
        if (before != after)
        {
            std::fprintf (stderr, "StateFuzzer: saved as %s\n",
                          juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8,
                                                  (int)saved.getSize() - 9)
                              .toRawUTF8());
            fail ("value changed by a save and a restore", entry.id, after);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The parameter container needs the message manager; this thread becomes the message thread.
    // Nothing is shut down: libFuzzer leaves through exit(), after JUCE's own statics are gone.
    juce::initialiseJuce_GUI();
    instances = new Instances();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = instances->processor;
    auto& reloaded = instances->reloaded;
    instances->reset (processor);
    instances->reset (reloaded);
    processor.prepareToPlay (sampleRate, blockSize);

    processor.setStateInformation (data, (int)std::min<std::size_t> (size, INT32_MAX));

    checkRanges (processor);
    checkAudio (processor);
    checkSavedStateReloads (processor, reloaded);
    return 0;
}
