/*
 * Turns a text callback into a value for screen readers and builds the accessibility handler that
 * carries it; the callback runs on each read, and an empty one yields an empty string.
 */
#include "ui/OstraneReadOnlyValue.h"

OstraneReadOnlyValue::OstraneReadOnlyValue (std::function<juce::String()> textSource)
    : text (std::move (textSource))
{
}

juce::String OstraneReadOnlyValue::getCurrentValueAsString() const
{
    return text != nullptr ? text() : juce::String();
}

std::unique_ptr<juce::AccessibilityHandler>
OstraneReadOnlyValue::createDisplayHandler (juce::Component& display, juce::AccessibilityRole role,
                                            const std::function<juce::String()>& describeValue)
{
    // The lambda keeps a reference to the caller's function, so that function must outlive every
    // read through the handler.
    return std::make_unique<juce::AccessibilityHandler> (
        display, role, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces (std::make_unique<OstraneReadOnlyValue> (
            [&describeValue] { return describeValue != nullptr ? describeValue() : juce::String(); })));
}
