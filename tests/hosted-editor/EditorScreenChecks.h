#pragma once

#include <juce_graphics/juce_graphics.h>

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
} // namespace EditorScreenChecks
