#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor window's instrument-panel surfaces. Stateless: each routine draws into the given
// area of the given context and nothing else.
namespace OstranePanelDrawing
{
// Dark back plate with a faint diagonal sheen.
void drawBackplate (juce::Graphics&, juce::Rectangle<float> area, float cornerSize);

// Two 16 px ventilated rails centred on the area's left and right edges.
void drawSideRails (juce::Graphics&, juce::Rectangle<float> area);

// A 13 px screw head in each corner, inset from the area's edges.
void drawScrews (juce::Graphics&, juce::Rectangle<float> area, float inset);

// A recessed panel, tinted with the accent for the working controls.
void drawPanel (juce::Graphics&, juce::Rectangle<float> area, bool accent, float cornerSize);
} // namespace OstranePanelDrawing
