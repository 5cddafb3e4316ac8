/*
 * Paints a level as a column of segments on black. A paint turns levelDb into a number of lit
 * segments, then takes the colour and place of each segment from static helpers that depend only
 * on their arguments. The value for a screen reader comes separately, from describeValue.
 */
#include "ui/OstraneLadderMeter.h"

#include "ui/OstraneLookAndFeel.h"
#include "ui/OstranePalette.h"
#include "ui/OstraneReadOnlyValue.h"

int OstraneLadderMeter::litSegmentsFor (float level) noexcept
{
    // −100 dB is clamped to no segments, −24 dB gives 16 × 0.5 = 8, and anything above 0 dB stays
    // at 16.
    return juce::roundToInt ((float)numSegments * juce::jlimit (0.0f, 1.0f, (level + 48.0f) / 48.0f));
}

int OstraneLadderMeter::segmentHeightFor (int height) noexcept
{
    // Never below 1 px: on a very short meter the upper segments fall outside and are clipped.
    return std::max ((height - 15) / numSegments, 1);
}

juce::Rectangle<int> OstraneLadderMeter::segmentBounds (int index, juce::Rectangle<int> bounds) noexcept
{
    const auto segmentHeight = segmentHeightFor (bounds.getHeight());
    // At a height of 100 a segment is 5 px high: segment 0 starts 5 px above the bottom edge,
    // segment 15 starts 95 px above it.
    return {bounds.getX(), bounds.getBottom() + 1 - (index + 1) * (segmentHeight + 1), bounds.getWidth(),
            segmentHeight};
}

juce::Colour OstraneLadderMeter::segmentColour (int index, int litSegments) noexcept
{
    if (index >= litSegments)
        return OstranePalette::dimTextColour.withAlpha (0.15f);

    // Tested before the yellow limit, which these indices would also pass.
    if (index >= 14)
        return OstranePalette::alertColour;

    if (index >= 11)
        return juce::Colours::yellow;

    return OstraneLookAndFeel::accentColour;
}

void OstraneLadderMeter::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    const auto bounds = getLocalBounds();
    const auto lit = litSegmentsFor (levelDb);

    for (int i = 0; i < numSegments; ++i)
    {
        g.setColour (segmentColour (i, lit));
        g.fillRect (segmentBounds (i, bounds));
    }
}

std::unique_ptr<juce::AccessibilityHandler> OstraneLadderMeter::createAccessibilityHandler()
{
    // A level on a scale: the nearest of the framework's roles.
    return OstraneReadOnlyValue::createDisplayHandler (*this, juce::AccessibilityRole::progressBar,
                                                       describeValue);
}
