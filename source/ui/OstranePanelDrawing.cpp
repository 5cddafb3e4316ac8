/*
 * Paints the editor's static hardware: a plate, two side rails, four corner screws and the panels
 * on it. Each function draws straight into the given graphics context, back to front, and keeps no
 * state. Accented panels read OstraneLookAndFeel's static accent, so a look-and-feel has to be
 * constructed before they are painted; until then that colour is only a default value.
 */
#include "ui/OstranePanelDrawing.h"

#include "ui/OstraneLookAndFeel.h"

namespace
{
const juce::Colour edgeColour{0xff2a2e3d};

// The rounded outline sits on pixel centres, so a 1 px line stays crisp.
juce::Rectangle<float> outlineArea (juce::Rectangle<float> area)
{
    // An area from 0 to 100 gives an outline from 0.5 to 99.5, whose 1 px stroke covers exactly
    // the outermost pixels.
    return {area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (area.getWidth() - 1.0f, 0.0f),
            juce::jmax (area.getHeight() - 1.0f, 0.0f)};
}

void drawTopHighlight (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const auto left = area.getX() + cornerSize;
    const auto right = area.getRight() - cornerSize;

    // Between the corners only: an area narrower than its two corners has no straight top edge.
    if (right <= left)
        return;

    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawLine (left, area.getY() + 1.0f, right, area.getY() + 1.0f, 1.0f);
}

void drawRail (juce::Graphics& g, juce::Rectangle<float> rail)
{
    g.setColour (juce::Colour (0xff0a0b10));
    g.fillRoundedRectangle (rail, 5.0f);

    g.setColour (juce::Colour (0xff1c1f2b));

    // Bars of 3 px with gaps of 3 px. The black outline is drawn after them, on top of their ends
    // near the border.
    for (auto yy = rail.getY() + 3.0f; yy < rail.getBottom(); yy += 6.0f)
        g.fillRect (rail.getX() + 1.0f, yy, rail.getWidth() - 2.0f, 3.0f);

    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (rail, 5.0f, 1.0f);
}

void drawScrew (juce::Graphics& g, float sx, float sy)
{
    // sx and sy are the top left corner of a 13 px disc, so the centre lies 6.5 px further in.
    const auto cx = sx + 6.5f;
    const auto cy = sy + 6.5f;

    juce::ColourGradient face (juce::Colour (0xff6a7186), sx + 4.16f, sy + 3.64f, juce::Colour (0xff0e0f14),
                               sx + 13.0f, sy + 13.0f, true);
    face.addColour (0.55, juce::Colour (0xff363b4a));
    g.setGradientFill (face);
    g.fillEllipse (sx, sy, 13.0f, 13.0f);

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (sx, sy, 13.0f, 13.0f, 1.0f);

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // Each arm of the cross reaches 4.16 × √2, about 5.9 px, from the centre and so stays within
    // the 6.5 px radius.
    g.drawLine (cx - 4.16f, cy - 4.16f, cx + 4.16f, cy + 4.16f, 1.0f);
    g.drawLine (cx - 4.16f, cy + 4.16f, cx + 4.16f, cy - 4.16f, 1.0f);
}
} // namespace

namespace OstranePanelDrawing
{
void drawBackplate (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    juce::ColourGradient base (juce::Colour (0xff1c1f2b), area.getX(), area.getY(), juce::Colour (0xff14161f),
                               area.getX(), area.getBottom(), false);
    // The same colour as the end of the gradient, so the shading stops at 60% of the height and
    // the rest is flat.
    base.addColour (0.6, juce::Colour (0xff14161f));
    g.setGradientFill (base);
    g.fillRoundedRectangle (area, cornerSize);

    juce::ColourGradient sheen (juce::Colours::transparentWhite, area.getX(), area.getY(),
                                juce::Colours::transparentWhite, area.getRight(), area.getBottom(), false);
    // The transparent stops at 0.42 and 0.58 confine the sheen to a narrow diagonal band; without
    // them it would fade across the whole plate.
    sheen.addColour (0.42, juce::Colours::transparentWhite);
    sheen.addColour (0.5, juce::Colours::white.withAlpha (0.05f));
    sheen.addColour (0.58, juce::Colours::transparentWhite);
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (area, cornerSize);

    g.setColour (edgeColour);
    g.drawRoundedRectangle (outlineArea (area), cornerSize, 1.0f);

    drawTopHighlight (g, area, cornerSize);
}

void drawSideRails (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto railHeight = juce::jmax (area.getHeight() - 20.0f, 0.0f);
    // Each 16 px rail is centred on an edge of the area, so 8 px lie outside it and the caller
    // must leave that room.
    drawRail (g, {area.getX() - 8.0f, area.getY() + 10.0f, 16.0f, railHeight});
    drawRail (g, {area.getRight() - 8.0f, area.getY() + 10.0f, 16.0f, railHeight});
}

void drawScrews (juce::Graphics& g, juce::Rectangle<float> area, float inset)
{
    const auto left = area.getX() + inset;
    // Right and bottom also subtract the screw's 13 px, as drawScrew takes a top left corner: a
    // width of 800 and an inset of 10 give 777 to 790.
    const auto right = area.getRight() - inset - 13.0f;
    const auto top = area.getY() + inset;
    const auto bottom = area.getBottom() - inset - 13.0f;

    drawScrew (g, left, top);
    drawScrew (g, right, top);
    drawScrew (g, left, bottom);
    drawScrew (g, right, bottom);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, bool accent, float cornerSize)
{
    g.setColour (accent ? OstraneLookAndFeel::accentDarkColour.withAlpha (0.1f)
                        : juce::Colours::white.withAlpha (0.015f));
    g.fillRoundedRectangle (area, cornerSize);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The wide dark line sits 1 px lower and goes first, so the edge line drawn over it appears to
    // cast a shadow.
    g.drawRoundedRectangle (outlineArea (area).translated (0.0f, 1.0f), cornerSize, 2.0f);

    g.setColour (accent ? OstraneLookAndFeel::accentDarkColour.withAlpha (0.3f) : edgeColour);
    g.drawRoundedRectangle (outlineArea (area), cornerSize, 1.0f);

    drawTopHighlight (g, area, cornerSize);
}
} // namespace OstranePanelDrawing
