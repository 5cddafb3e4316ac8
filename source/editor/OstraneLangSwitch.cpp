/*
 * Paints a rounded box split into an EN and an ES half and tells a screen reader which language is
 * in use. The painting and the accessible value both read shownLanguage at the moment they run, so
 * its owner has to set that field before it repaints the switch or announces a new value.
 */
#include "editor/OstraneLangSwitch.h"

#include "editor/OstraneButtonAccessibilityHandler.h"
#include "ui/OstraneLookAndFeel.h"

OstraneLangSwitch::OstraneLangSwitch (const juce::String& name) : juce::Button (name) {}

OstraneLangSwitch::~OstraneLangSwitch() = default;

void OstraneLangSwitch::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // The one-pixel inset leaves room for the outline, whose stroke straddles this edge; jmax
    // stops a tiny switch from getting a negative size.
    const juce::Rectangle<float> bounds (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f),
                                         juce::jmax (0.0f, h - 2.0f));
    const auto accent = OstraneLookAndFeel::accentColour;
    const auto highlight = accent.withAlpha ((juce::uint8)56);

    g.setColour (shouldDrawButtonAsHighlighted ? OstranePalette::controlFillColour.brighter (0.15f)
                                               : OstranePalette::controlFillColour);
    g.fillRoundedRectangle (bounds, 4.0f);

    g.setFont (OstraneLookAndFeel::getDisplayFontFor (*this, 13.0f));

    // A switch 60 wide has bounds of 58 and a half of 29, so EN spans x = 1 to 30 and ES 30 to 59.
    // A highlight keeps 1.5 clear of its field's sides.
    const auto half = bounds.getWidth() * 0.5f;
    const juce::Rectangle<float> leftField (1.0f, 1.0f, half, bounds.getHeight());
    const juce::Rectangle<float> rightField (1.0f + half, 1.0f, bounds.getWidth() - half, bounds.getHeight());
    const auto fieldHeight = juce::jmax (0.0f, bounds.getHeight() - 3.0f);

    if (shownLanguage == 0)
    {
        g.setColour (highlight);
        g.fillRoundedRectangle ({2.5f, 2.5f, juce::jmax (0.0f, half - 3.0f), fieldHeight}, 3.0f);
    }

    g.setColour (shownLanguage == 0 ? accent : OstranePalette::dimTextColour);
    g.drawText ("EN", leftField, juce::Justification::centred, true);

    if (shownLanguage == 1)
    {
        g.setColour (highlight);
        g.fillRoundedRectangle (
            {half + 2.5f, 2.5f, juce::jmax (0.0f, (bounds.getWidth() - half) - 3.0f), fieldHeight}, 3.0f);
    }

    g.setColour (shownLanguage == 1 ? accent : OstranePalette::dimTextColour);
    g.drawText ("ES", rightField, juce::Justification::centred, true);

    g.setColour (OstranePalette::dimTextColour.withAlpha ((juce::uint8)140));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
}

std::unique_ptr<juce::AccessibilityHandler> OstraneLangSwitch::createAccessibilityHandler()
{
    return std::make_unique<OstraneButtonAccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        [this] {
            // An index other than 1 reads as English, though painting marks a field only for 0 or
            // 1.
            return shownLanguage == 1 ? juce::String::fromUTF8 (u8"Espa\u00f1ol") : juce::String ("English");
        });
}
