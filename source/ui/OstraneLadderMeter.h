#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A column of 16 segments, 3 dB each, lit from −48 dB up to 0 dB. No ballistics: every paint shows the
// level last set.
class OstraneLadderMeter : public juce::Component
{
public:
    static constexpr int numSegments = 16;

    OstraneLadderMeter() = default;

    void paint (juce::Graphics&) override;

    static int litSegmentsFor (float levelDb) noexcept;
    static int segmentHeightFor (int height) noexcept;

    // Segment 0 is the lowest; it ends at the bottom edge, and a 1 px gap separates neighbours.
    static juce::Rectangle<int> segmentBounds (int index, juce::Rectangle<int> bounds) noexcept;
    static juce::Colour segmentColour (int index, int litSegments) noexcept;

    // Written by the editor's timer, which then repaints.
    float levelDb = -100.0f;

    // What a screen reader reads as the meter's value; called only when one reads it.
    std::function<juce::String()> describeValue;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneLadderMeter)
};
