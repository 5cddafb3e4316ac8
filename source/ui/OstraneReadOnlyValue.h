#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A value a screen reader can read but not change. The text is made only when it is read, so a
// display that changes 30 times a second builds no string until someone asks for it.
class OstraneReadOnlyValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit OstraneReadOnlyValue (std::function<juce::String()> textSource);

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override;
    void setValueAsString (const juce::String&) override {}

    // The handler of a display: its role, no actions, and the text describeValue gives (read
    // through the reference, so it may be set after the handler exists).
    static std::unique_ptr<juce::AccessibilityHandler>
    createDisplayHandler (juce::Component& display, juce::AccessibilityRole role,
                          const std::function<juce::String()>& describeValue);

private:
    std::function<juce::String()> text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneReadOnlyValue)
};
