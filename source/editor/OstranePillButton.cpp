/*
 * Paints a rounded button that is lit while its toggle state is on, and chooses its accessible
 * role from the way it was set up. The same toggle state drives the colours, the spoken On or Off
 * and the search for the lit button of a radio group, so whoever sets that state changes the look
 * and the spoken value together.
 */
#include "editor/OstranePillButton.h"

#include "editor/OstraneButtonAccessibilityHandler.h"
#include "ui/OstraneLookAndFeel.h"

OstranePillButton::OstranePillButton (const juce::String& caption) : juce::Button (caption)
{
    setButtonText (caption);
}

OstranePillButton::~OstranePillButton() = default;

void OstranePillButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                     bool shouldDrawButtonAsDown)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // The lit outline is 1.6 thick and reaches 0.8 beyond these bounds, so the one-pixel inset
    // keeps it from being cut off.
    const juce::Rectangle<float> bounds (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f),
                                         juce::jmax (0.0f, h - 2.0f));
    const auto on = getToggleState();
    const auto accent = OstraneLookAndFeel::accentColour;

    // Hovering brightens only an unlit pill, so a lit one never looks half-pressed.
    if (on)
        g.setColour (accent.withAlpha ((juce::uint8)41));
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (OstranePalette::controlFillColour.brighter (0.15f));
    else
        g.setColour (OstranePalette::controlFillColour);

    g.fillRoundedRectangle (bounds, 5.0f);

    // Only an unlit pill answers to the press, by drawing its outline at full strength.
    if (on)
        g.setColour (accent);
    else
        g.setColour (
            OstranePalette::dimTextColour.withAlpha ((juce::uint8) (shouldDrawButtonAsDown ? 255 : 140)));

    g.drawRoundedRectangle (bounds, 5.0f, on ? 1.6f : 1.0f);

    g.setFont (OstraneLookAndFeel::getDisplayFontFor (*this, 15.0f));
    g.setColour (on ? accent : OstranePalette::textColour);
    g.drawText (
        getButtonText(),
        juce::Rectangle<float> (5.0f, 1.0f, juce::jmax (0.0f, w - 10.0f), juce::jmax (0.0f, h - 2.0f)),
        juce::Justification::centred, true);
}

std::unique_ptr<juce::AccessibilityHandler> OstranePillButton::createAccessibilityHandler()
{
    // A grouped button can be toggleable as well, so the group has to be tested first or it would
    // be announced as a toggle button.
    if (getRadioGroupId() != 0)
        return std::make_unique<OstraneButtonAccessibilityHandler> (
            *this, juce::AccessibilityRole::radioButton, [this] { return getSelectedTextInGroup(); });

    if (isToggleable())
        return std::make_unique<OstraneButtonAccessibilityHandler> (
            *this, juce::AccessibilityRole::toggleButton,
            [this] { return juce::String (getToggleState() ? "On" : "Off"); });

    // A plain button has no state to read out, so it passes no value function.
    return std::make_unique<OstraneButtonAccessibilityHandler> (*this, juce::AccessibilityRole::button,
                                                                nullptr);
}

juce::String OstranePillButton::getSelectedTextInGroup() const
{
    // Only direct children of the same parent are searched, this button included, so the buttons
    // of a group have to be siblings. Without a parent the text is empty.
    if (auto* parent = getParentComponent())
        for (auto* child : parent->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (button->getRadioGroupId() == getRadioGroupId() && button->getToggleState())
                    return button->getButtonText();

    return {};
}
