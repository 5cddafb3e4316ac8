#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rounded button of the detune modes and the mono check: lit in the accent while on.
class OstranePillButton : public juce::Button
{
public:
    // The caption is also the component name.
    explicit OstranePillButton (const juce::String& caption);
    ~OstranePillButton() override;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    // A radio button when it is one of a group (the detune modes), reading the lit button's text
    // as its value; a toggle button reading "On" or "Off" when a click toggles it; else a button.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The text of the lit button of this button's radio group, empty while none is lit.
    juce::String getSelectedTextInGroup() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstranePillButton)
};
