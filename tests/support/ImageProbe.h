#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Renders drawing code or a component with the software renderer, without any window, and reads
// back the pixels: the way to test painting.
namespace ImageProbe
{
// An opaque image of the given size cleared to the background, with the drawing call run on it.
juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw,
                    juce::Colour background = juce::Colours::black);

// The component (with its children) painted at its current size over the background.
juce::Image renderComponent (juce::Component& component, juce::Colour background = juce::Colours::black);

// Largest difference of the red, green, blue and alpha bytes of two colours.
int difference (juce::Colour a, juce::Colour b);

// Pixels of the area (clipped to the image) for which the test holds.
int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                 const std::function<bool (juce::Colour)>& test);

// Pixels of the area within the tolerance of a colour.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance);

// Writes the image as a PNG, for looking at a failing case.
void save (const juce::Image& image, const juce::File& file);
} // namespace ImageProbe
