#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What a screen reader is told about one of the editor's own buttons. It behaves as JUCE's handler
// for buttons does (press and toggle actions, checked state, the tip as help, the button text when
// no title is set), but with the role and the value text the button chooses.
class OstraneButtonAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    // Without a value text the button has no value.
    OstraneButtonAccessibilityHandler (juce::Button& button, juce::AccessibilityRole roleOfButton,
                                       std::function<juce::String()> valueText);

    juce::AccessibleState getCurrentState() const override;
    juce::String getTitle() const override;
    juce::String getHelp() const override;

private:
    juce::Button& button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneButtonAccessibilityHandler)
};
