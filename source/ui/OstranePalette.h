#pragma once

#include <juce_graphics/juce_graphics.h>

// The fixed colours shared by the look-and-feel, the editor and the displays.
// Translucent variants are made with withAlpha, never as separate constants.
namespace OstranePalette
{
inline const juce::Colour backgroundColour{0xff06070d};
inline const juce::Colour controlFillColour{0xff0d0f18};
inline const juce::Colour trackColour{0xff11131a};
inline const juce::Colour dimTextColour{0xff7a87a3};
inline const juce::Colour textColour{0xffc9d2e0};
inline const juce::Colour alertColour{0xffff5a36};
} // namespace OstranePalette
