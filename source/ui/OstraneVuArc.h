#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A needle over a half-circle scale from −36 to +3 dB, with the red zone from −8.7 dB up.
// No ballistics: every paint shows the level last set.
class OstraneVuArc : public juce::Component
{
public:
    // Scale radius and the pivot the needle turns around, near the bottom of the face.
    struct Geometry
    {
        juce::Point<float> pivot;
        float radius = 0.0f;
    };

    OstraneVuArc() = default;

    void paint (juce::Graphics&) override;

    static Geometry geometryFor (juce::Rectangle<float> bounds) noexcept;

    // Clockwise from 12 o'clock: −π/2 at −36 dB and below, +π/2 at +3 dB and above.
    static float needleAngle (float levelDb) noexcept;

    // Written by the editor's timer, which then repaints.
    float levelDb = -100.0f;

    // What a screen reader reads as the meter's value; called only when one reads it.
    std::function<juce::String()> describeValue;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneVuArc)
};
