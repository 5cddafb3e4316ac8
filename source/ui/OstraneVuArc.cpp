/*
 * Draws a level as a needle over a half-circle scale. paint takes the pivot and radius from
 * geometryFor and the direction from needleAngle, both pure functions of their arguments. The arcs
 * and the needle share one angle convention, so the scale's colours and the needle's position
 * agree.
 */
#include "ui/OstraneVuArc.h"

#include "ui/OstraneLookAndFeel.h"
#include "ui/OstranePalette.h"
#include "ui/OstraneReadOnlyValue.h"

namespace
{
// This angle is 0.7 of the way along the half circle, and 0.7 * 39 - 36 = -8.7 dB. It is tied to
// the range in needleAngle, so change both together.
constexpr float redZoneStart = juce::MathConstants<float>::pi / 5.0f;
constexpr float halfPi = juce::MathConstants<float>::halfPi;
} // namespace

OstraneVuArc::Geometry OstraneVuArc::geometryFor (juce::Rectangle<float> bounds) noexcept
{
    // For a 200 x 100 face, v is 88 less 15 % = 74.8 and half is 92, so the radius is 74.8 and the
    // pivot (100, 80.8). The smaller of the two keeps the half circle inside both dimensions.
    auto v = std::max (bounds.getHeight() - 12.0f, 0.0f);
    v -= std::min (v, 0.15f * v);
    const auto half = std::max (bounds.getWidth() - 16.0f, 0.0f) / 2.0f;

    Geometry geometry;
    geometry.radius = std::min (v, half);
    geometry.pivot = {bounds.getX() + 8.0f + half, bounds.getY() + 6.0f + v};
    return geometry;
}

float OstraneVuArc::needleAngle (float level) noexcept
{
    const auto position = juce::jlimit (0.0f, 1.0f, (level + 36.0f) / 39.0f);
    return position * juce::MathConstants<float>::pi - halfPi;
}

void OstraneVuArc::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colour (0xff030304));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                            std::max (bounds.getWidth() - 1.0f, 0.0f),
                            std::max (bounds.getHeight() - 1.0f, 0.0f), 6.0f, 1.0f);

    const auto geometry = geometryFor (bounds);
    const auto cx = geometry.pivot.x;
    const auto cy = geometry.pivot.y;
    const auto radius = geometry.radius;

    const juce::PathStrokeType stroke (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto strokeArc = [&] (float from, float to, juce::Colour colour)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
        g.setColour (colour);
        g.strokePath (arc, stroke);
    };

    // The order matters: the coloured arcs cover the track, and the red one comes last so that its
    // rounded end lies over the accent arc's at the join.
    strokeArc (-halfPi, halfPi, juce::Colour (0xff232635));
    strokeArc (-halfPi, redZoneStart, OstraneLookAndFeel::accentColour);
    strokeArc (redZoneStart, halfPi, OstranePalette::alertColour);

    const auto angle = needleAngle (levelDb);
    // Angles run clockwise from 12 o'clock, so sine gives x, and cosine is subtracted because y
    // grows downwards.
    const auto tipX = cx + 0.92f * radius * std::sin (angle);
    const auto tipY = cy - 0.92f * radius * std::cos (angle);
    g.setColour (OstranePalette::textColour);
    g.drawLine (cx, cy, tipX, tipY, 2.0f);
    g.fillEllipse (cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);

    const auto legendHeight = std::min (bounds.getHeight(), 14.0f);
    g.setColour (OstranePalette::dimTextColour);
    g.setFont (juce::Font (11.0f).withExtraKerningFactor (0.1f));
    g.drawText ("VU", bounds.withTop (bounds.getBottom() - legendHeight), juce::Justification::centred, true);
}

std::unique_ptr<juce::AccessibilityHandler> OstraneVuArc::createAccessibilityHandler()
{
    // A level on a scale: the nearest of the framework's roles.
    return OstraneReadOnlyValue::createDisplayHandler (*this, juce::AccessibilityRole::progressBar,
                                                       describeValue);
}
