/*
 * Presents a button to assistive technology through JUCE's accessibility handler. The two helper
 * functions build the actions and the optional value interface once, at construction, while state,
 * title and help are read from the button at each query and so follow its changes.
 */
#include "editor/OstraneButtonAccessibilityHandler.h"

#include "ui/OstraneReadOnlyValue.h"

namespace
{
// Toggling is a click too: the mode buttons select their mode and the mono check flips through
// the same click handlers and attachment as with the mouse.
juce::AccessibilityActions actionsFor (juce::Button& button)
{
    // The lambdas hold the button by reference, so it must outlive the actions. triggerClick posts
    // the click, so the handlers run later from the message loop, not inside the action.
    auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                           [&button] { button.triggerClick(); });

    if (button.isToggleable())
        actions.addAction (juce::AccessibilityActionType::toggle, [&button] { button.triggerClick(); });

    return actions;
}

juce::AccessibilityHandler::Interfaces interfacesFor (std::function<juce::String()> valueText)
{
    if (valueText == nullptr)
        return {};

    return {std::make_unique<OstraneReadOnlyValue> (std::move (valueText))};
}
} // namespace

// The base class is built before the member button, so its arguments are made from buttonToWrap.
OstraneButtonAccessibilityHandler::OstraneButtonAccessibilityHandler (juce::Button& buttonToWrap,
                                                                      juce::AccessibilityRole roleOfButton,
                                                                      std::function<juce::String()> valueText)
    : juce::AccessibilityHandler (buttonToWrap, roleOfButton, actionsFor (buttonToWrap),
                                  interfacesFor (std::move (valueText)))
    , button (buttonToWrap)
{
}

juce::AccessibleState OstraneButtonAccessibilityHandler::getCurrentState() const
{
    auto state = juce::AccessibilityHandler::getCurrentState();

    if (button.isToggleable())
    {
        // The with functions return a changed copy, so each result is assigned back; the flags
        // from the base state are kept.
        state = state.withCheckable();

        if (button.getToggleState())
            state = state.withChecked();
    }

    return state;
}

juce::String OstraneButtonAccessibilityHandler::getTitle() const
{
    const auto title = juce::AccessibilityHandler::getTitle();
    return title.isNotEmpty() ? title : button.getButtonText();
}

juce::String OstraneButtonAccessibilityHandler::getHelp() const
{
    return button.getTooltip();
}
