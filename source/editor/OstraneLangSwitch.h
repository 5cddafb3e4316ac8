#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The footer's two-field "EN" / "ES" switch. It only draws: the owner of the language reacts to
// its clicks (onClick), keeps shownLanguage equal to the language in use and repaints it.
class OstraneLangSwitch : public juce::Button
{
public:
    explicit OstraneLangSwitch (const juce::String& name);
    ~OstraneLangSwitch() override;

    // The language index marked as in use: 0 English, 1 Spanish.
    int shownLanguage = 0;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    // A button whose value is the language in use, named in that language.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneLangSwitch)
};
