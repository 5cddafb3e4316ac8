#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The built module (ZIREL_VST3_BUNDLE) loaded with JUCE's VST3 hosting, as a JUCE host loads it, at
// 44.1 kHz in blocks of up to 512 samples. When the bundle does not hold exactly one plug-in or no
// instance can be made, the test fails with the reason and this gives nullptr. Tests that use it
// link the hosting JUCE build.
std::unique_ptr<juce::AudioPluginInstance> loadModule (juce::PluginDescription* descriptionOut = nullptr);
