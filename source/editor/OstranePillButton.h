#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rounded button of the detune modes and the mono check: lit in the accent while on.
class OstranePillButton : public juce::Button
{
public:
    // The text is both the component name and the caption.
    explicit OstranePillButton (const juce::String& text);
    ~OstranePillButton() override;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstranePillButton)
};
