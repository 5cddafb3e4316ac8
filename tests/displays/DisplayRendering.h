#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/OstraneLookAndFeel.h"

namespace displays
{
// The product's accent, as the editor's theme sets it.
inline const juce::Colour productAccent{0xff7fffd4};

// Paints a component with the software renderer, with no window and no display.
inline juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// Largest difference over the four channels.
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                      std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha())});
}

// What an opaque `under` becomes with `over` drawn on it at the given alpha.
inline juce::Colour blended (juce::Colour under, juce::Colour over, float alpha)
{
    return under.overlaidWith (over.withAlpha (alpha));
}

// How opaquely `over` was drawn on `under` to give `pixel`, read from the green channel.
inline float measuredAlpha (juce::Colour pixel, juce::Colour under, juce::Colour over)
{
    return (float)(pixel.getGreen() - under.getGreen()) / (float)(over.getGreen() - under.getGreen());
}

// The accent slots belong to the look-and-feel; the displays read them, so tests set the product's theme.
inline void useProductAccent()
{
    OstraneLookAndFeel::accentColour = productAccent;
}
} // namespace displays
