#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a screen grab of the hosted editor must show, on every platform the module is built for:
// a 1000 x 560 window with tinted panels, text in both embedded fonts and a lit meter.
namespace EditorScreenChecks
{
constexpr int editorWidth = 1000;
constexpr int editorHeight = 560;

// The accent colour the title, the meters and the fader fill are drawn in.
bool isAccentInk (juce::Colour c);

// Writes the grab as PNG; false when the file cannot be written.
bool savePng (const juce::Image& image, const juce::File& file);

// Adds a GoogleTest failure for everything the grab lacks.
void expectWholeEditor (const juce::Image& image);

// Sets the hosted module's Output trim to +6 dB, as a host does (it reaches the plug-in with the
// next block), so the fader shows a level fill; nullptr when the module has no such parameter.
juce::AudioProcessorParameter* raiseOutputTrim (juce::AudioPluginInstance& instance);

// The output fader after raiseOutputTrim: filled up to its cap and empty above it.
void expectFaderFilledToRaisedTrim (const juce::Image& image);
} // namespace EditorScreenChecks
