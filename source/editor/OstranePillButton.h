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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstranePillButton)
};
