/*
 * Draws buttons, combo boxes, sliders, tooltips and the focus mark in one flat dark style with an
 * accent hue. The constructor publishes the theme's accents as statics, loads the two typefaces
 * and fills the framework's colour table; the draw methods then combine those accents with the
 * fixed palette. Fonts pass through one helper that copes with a missing typeface. Tooltips are
 * laid out twice by the same function, once to size the window and once to paint it, so the two
 * results agree.
 */
#include "ui/OstraneLookAndFeel.h"

#include "ui/PortableTypeface.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
juce::Font fontFrom (const juce::Typeface::Ptr& typeface, float height)
{
    // Without a typeface the text is still drawn, in the framework's default font at the same
    // height.
    if (typeface == nullptr)
        return juce::Font (height);

    return juce::Font (typeface).withHeight (height);
}

// Shared by getTooltipBounds and drawTooltip: both must wrap the text alike, or the painted lines
// would not fit the measured window. Font, wrapping and the 340 px limit therefore belong here and
// not in either caller.
juce::TextLayout layoutTooltipText (const juce::String& text)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::topLeft);
    string.setWordWrap (juce::AttributedString::byWord);
    string.append (text, juce::Font (13.0f), OstranePalette::textColour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, 340.0f);
    return layout;
}
} // namespace

OstraneLookAndFeel::OstraneLookAndFeel (const AccentTheme& theme)
{
    // Set before the colour table below, because the popup highlight copies accentDarkColour at
    // that moment. A later change of the static does not reach that table entry.
    accentColour = theme.accent;
    accentDarkColour = theme.accentDark;
    accentMidColour = theme.accentMid;

    regularTypeface = PortableTypeface::create (BinaryData::ChakraPetchRegular_ttf,
                                                (size_t)BinaryData::ChakraPetchRegular_ttfSize);
    displayTypeface =
        PortableTypeface::create (BinaryData::VT323Regular_ttf, (size_t)BinaryData::VT323Regular_ttfSize);

    setColour (juce::ResizableWindow::backgroundColourId, OstranePalette::backgroundColour);
    setColour (juce::Label::textColourId, OstranePalette::textColour);
    setColour (juce::ComboBox::backgroundColourId, OstranePalette::controlFillColour);
    setColour (juce::ComboBox::textColourId, OstranePalette::textColour);
    setColour (juce::ComboBox::outlineColourId, OstranePalette::dimTextColour);
    setColour (juce::PopupMenu::backgroundColourId, OstranePalette::controlFillColour);
    setColour (juce::PopupMenu::textColourId, OstranePalette::textColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentDarkColour);
    setColour (juce::Slider::textBoxTextColourId, OstranePalette::textColour);
    setColour (juce::Slider::textBoxBackgroundColourId, OstranePalette::controlFillColour);
    setColour (juce::Slider::textBoxOutlineColourId, OstranePalette::dimTextColour);
    setColour (juce::TextButton::textColourOffId, OstranePalette::textColour);
    setColour (juce::TextButton::textColourOnId, OstranePalette::backgroundColour);
}

OstraneLookAndFeel::~OstraneLookAndFeel()
{
    displayTypeface = nullptr;
    regularTypeface = nullptr;
}

juce::Font OstraneLookAndFeel::getDisplayFont (float height) const
{
    return fontFrom (displayTypeface, height);
}

juce::Font OstraneLookAndFeel::getDisplayFontFor (const juce::Component& component, float height)
{
    // The component answers with the look-and-feel set on itself or its nearest parent, otherwise
    // the default one, so the cast fails for a component outside this look.
    if (auto* lookAndFeel = dynamic_cast<OstraneLookAndFeel*> (&component.getLookAndFeel()))
        return lookAndFeel->getDisplayFont (height);

    return juce::Font (height);
}

juce::Font OstraneLookAndFeel::getRegularFont (float height) const
{
    return fontFrom (regularTypeface, height);
}

float OstraneLookAndFeel::getRecordLightAlpha (bool isOn, double milliseconds)
{
    if (isOn)
        return 1.0f;

    // Swings between 0.1 and 1.0 around 0.55, so the light never goes out completely. One cycle
    // takes 2π / 0.003, about 2094 ms; at 0 ms the alpha is 0.55, and near 524 ms it peaks at 1.0.
    return (float)(0.55 + 0.45 * std::sin (0.003 * milliseconds));
}

void OstraneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted,
                                               bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat();

    // Pressed wins over highlighted when both are set. The toggle state and the colour passed in
    // play no part in this fill.
    if (shouldDrawButtonAsDown)
        g.setColour (accentDarkColour);
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (OstranePalette::controlFillColour.brighter (0.2f));
    else
        g.setColour (OstranePalette::controlFillColour);

    g.fillRect (bounds);

    g.setColour (OstranePalette::dimTextColour);
    g.drawRect (bounds, 1.0f);
}

juce::Font OstraneLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return getDisplayFont (18.0f);
}

void OstraneLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The toggled state means bypass: a steady dim light and the caption BYPASS. Untoggled shows
    // the alert colour, pulsing, and REC. A button of 100 × 30 gets a 20 × 20 light at (5, 5) and
    // text from x = 34 to 96, which leaves 4 px free at the right.
    const auto bounds = button.getLocalBounds().toFloat();
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto s = juce::jmin (w, h);
    const auto on = button.getToggleState();

    // The light pulses only while the effect is live; the editor's timer repaints it.
    const auto lightAlpha = getRecordLightAlpha (on, juce::Time::getMillisecondCounterHiRes());
    g.setColour ((on ? OstranePalette::dimTextColour : OstranePalette::alertColour).withAlpha (lightAlpha));
    g.fillEllipse (x + 5.0f, y + 5.0f, juce::jmax (s - 10.0f, 0.0f), juce::jmax (h - 10.0f, 0.0f));

    g.setColour (on ? OstranePalette::dimTextColour : OstranePalette::textColour);
    g.setFont (getDisplayFont (18.0f));
    g.drawText (on ? "BYPASS" : "REC",
                juce::Rectangle<float> (x + s + 4.0f, y, juce::jmax (w - s - 8.0f, 0.0f), h),
                juce::Justification::centredLeft, true);
}

void OstraneLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (OstranePalette::controlFillColour);
    g.fillRect (bounds);

    g.setColour (box.isMouseOver() ? accentMidColour : OstranePalette::dimTextColour);
    g.drawRect (bounds, 1.0f);

    // The arrow is placed from the width alone, not from the button rectangle the framework
    // passes: its centre lies 9 px from the right edge, or in the middle of a box narrower than 18
    // px.
    const auto s = (float)juce::jmin (width, 18);
    const auto ax = (float)width - s / 2.0f;
    const auto ay = (float)height / 2.0f;

    juce::Path arrow;
    arrow.addTriangle (ax - 4.0f, ay - 3.0f, ax + 4.0f, ay - 3.0f, ax, ay + 4.0f);
    g.setColour (accentColour);
    g.fillPath (arrow);
}

juce::Font OstraneLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getDisplayFont (20.0f);
}

juce::Font OstraneLookAndFeel::getLabelFont (juce::Label&)
{
    return getRegularFont (15.0f);
}

void OstraneLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float, float, juce::Slider::SliderStyle,
                                           juce::Slider& slider)
{
    const auto fx = (float)x;
    const auto fy = (float)y;
    const auto fw = (float)width;
    const auto fh = (float)height;

    // The drawing is vertical whatever style is passed: a 6 px track centred in the width, with
    // sliderPos taken as a y coordinate.
    const auto tx = fx + (fw - 6.0f) / 2.0f;
    g.setColour (OstranePalette::trackColour);
    g.fillRect (tx, fy, 6.0f, fh);
    g.setColour (OstranePalette::dimTextColour.withAlpha (0.5f));
    g.drawRect (juce::Rectangle<float> (tx, fy, 6.0f, fh), 1.0f);

    // The ends of the travel come from the slider's range: for a single-value slider the framework
    // passes the positions of its unused minimum and maximum values instead.
    const auto rangeStart = slider.getPositionOfValue (slider.getMinimum());
    const auto rangeEnd = slider.getPositionOfValue (slider.getMaximum());
    // Sorting the two ends makes the lower end of the track the larger y, whichever way the slider
    // maps its values.
    const auto bottom = juce::jmax (rangeStart, rangeEnd);
    const auto top = juce::jmin (rangeStart, rangeEnd);
    // Keeps the fill inside the travel. With bottom = 190, top = 10 and sliderPos = 100 the fill
    // starts at 100 and is 90 px high; at the bottom end its height is 0.
    const auto level = juce::jlimit (top, bottom, sliderPos);
    g.setGradientFill (juce::ColourGradient (accentDarkColour, tx, bottom, accentColour, tx, top, false));
    g.fillRect (tx, level, 6.0f, juce::jmax (bottom - level, 0.0f));

    // Only a range that spans both signs has a unity point worth marking.
    if (slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0)
    {
        // valueToProportionOfLength honours the slider's skew, so the mark agrees with the cap's
        // position at 0. On a linear range from −24 to +24 the proportion is 0.5, and a travel
        // from 190 up to 10 puts the line at 100.
        const auto zeroY = bottom + (float)slider.valueToProportionOfLength (0.0) * (top - bottom);
        g.setColour (OstranePalette::dimTextColour.withAlpha (0.8f));
        g.drawLine (fx, zeroY, fx + fw, zeroY, 1.0f);
    }

    juce::Path cap;
    // The cap is 11 px high and centred on sliderPos, so at either end of the travel it reaches
    // 5.5 px beyond it; the area needs that much room.
    cap.addRoundedRectangle (fx, sliderPos - 5.5f, fw, 11.0f, 2.0f);

    // Drawn before the cap is filled, so that the cap covers the inner part of the shadow.
    juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 5, {0, 2}).drawForPath (g, cap);

    const auto capEnd = slider.isMouseOverOrDragging() ? accentMidColour : juce::Colour (0xff5a6280);
    juce::ColourGradient capFill (juce::Colours::white, fx, sliderPos - 5.5f, capEnd, fx, sliderPos + 5.5f,
                                  false);
    // The stops are fractions of the cap's height. The dark stop at 0.46 followed by a lighter one
    // at 0.58 makes a crease about the middle, where the grip line is drawn last.
    capFill.addColour (0.18, juce::Colour (0xffd7dce6));
    capFill.addColour (0.46, juce::Colour (0xff98a3ba));
    capFill.addColour (0.58, juce::Colour (0xffb7c0d4));
    g.setGradientFill (capFill);
    g.fillPath (cap);

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (cap, juce::PathStrokeType (1.0f));

    g.setColour (OstranePalette::backgroundColour.withAlpha (0.6f));
    g.drawLine (fx + 2.0f, sliderPos, fx + fw - 2.0f, sliderPos, 1.5f);
}

void OstraneLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle,
                                           float rotaryEndAngle, juce::Slider&)
{
    // A 3 px margin on each side, and the smaller side sets the radius, so the knob stays round
    // and centred in an oblong area. Every later size is a fraction of this radius.
    const auto innerW = juce::jmax ((float)width - 6.0f, 0.0f);
    const auto innerH = juce::jmax ((float)height - 6.0f, 0.0f);
    const auto radius = juce::jmin (innerW, innerH) / 2.0f;
    const juce::Point<float> centre ((float)x + 3.0f + innerW / 2.0f, (float)y + 3.0f + innerH / 2.0f);
    // JUCE measures these angles clockwise from twelve o'clock. A proportion of 0.5 between −2.4
    // and +2.4 gives 0, a pointer straight up.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    g.setColour (OstranePalette::dimTextColour.withAlpha (0.5f));

    // Twenty intervals need 21 ticks, so both ends of the rotation are marked.
    for (int i = 0; i <= 20; ++i)
    {
        const auto tickAngle = rotaryStartAngle + ((float)i / 20.0f) * (rotaryEndAngle - rotaryStartAngle);
        g.drawLine ({centre.getPointOnCircumference (0.86f * radius, tickAngle),
                     centre.getPointOnCircumference (0.98f * radius, tickAngle)},
                    1.0f);
    }

    juce::Path valueArc;
    valueArc.addCentredArc (centre.x, centre.y, 0.78f * radius, 0.78f * radius, 0.0f, rotaryStartAngle, angle,
                            true);
    g.setGradientFill (juce::ColourGradient (accentDarkColour, centre.x - radius, centre.y, accentColour,
                                             centre.x + radius, centre.y, false));
    g.strokePath (valueArc,
                  juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The body's diameter is 1.32 × radius, matching the 0.66 × radius offset of its corner, which
    // keeps it centred. With a radius of 50 it is 66 px wide and its edge lies at 33, inside the
    // value arc at 39.
    const auto d = juce::jmax (2.0f * radius - 0.68f * radius, 0.0f);
    const auto x0 = centre.x - 0.66f * radius;
    const auto y0 = centre.y - 0.66f * radius;

    juce::Path body;
    body.addEllipse (x0, y0, d, d);

    juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 8, {0, 3}).drawForPath (g, body);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff454b60), x0, y0, juce::Colour (0xff1a1c26),
                                             x0 + d, y0 + d, false));
    g.fillEllipse (x0, y0, d, d);

    // A radial highlight: the second point only sets its reach, 0.75 − 0.26 = 0.49 of the
    // diameter, around a centre up and to the left.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), x0 + 0.32f * d,
                                             y0 + 0.26f * d, juce::Colours::transparentWhite, x0 + 0.32f * d,
                                             y0 + 0.75f * d, true));
    g.fillEllipse (x0, y0, d, d);

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (x0, y0, d, d, 1.0f);

    // The pointer ends at 0.6 of the radius, short of the body's edge at 0.66. The wide
    // translucent line goes first, so the thin one lies on its glow.
    const auto tip = centre.getPointOnCircumference (0.6f * radius, angle);
    g.setColour (accentColour.withAlpha (0.4f));
    g.drawLine ({centre, tip}, 4.0f);
    g.setGradientFill (juce::ColourGradient (accentColour, centre, accentMidColour, tip, false));
    g.drawLine ({centre, tip}, 2.0f);
}

juce::Rectangle<int> OstraneLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                           juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText);
    // The padding must cover the insets in drawTooltip, which take 18 px from the width and 12
    // from the height; 2 px are left over in each direction.
    const auto w = (int)std::ceil (layout.getWidth()) + 20;
    const auto h = (int)std::ceil (layout.getHeight()) + 14;

    // Open away from the pointer, towards the middle of the area, so the tip never hides what it explains.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;
    // With the pointer at y = 700 in an area 800 px high, a tip 30 px high starts at 664 and ends
    // 6 px above the pointer.
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 8;

    // Applied last, because the offsets above can push a tip past the edge of the area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void OstraneLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float)width;
    const auto h = (float)height;

    g.setColour (OstranePalette::backgroundColour.withAlpha (0.98f));
    g.fillRoundedRectangle ({0.0f, 0.0f, w, h}, 5.0f);

    g.setColour (accentColour.withAlpha (0.75f));
    // The half-pixel inset keeps the 1 px outline wholly inside the window.
    g.drawRoundedRectangle ({0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f)}, 5.0f,
                            1.0f);

    layoutTooltipText (text).draw (g,
                                   {9.0f, 6.0f, juce::jmax (w - 18.0f, 0.0f), juce::jmax (h - 12.0f, 0.0f)});
}

std::unique_ptr<juce::FocusOutline> OstraneLookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    struct FocusMark : public juce::FocusOutline::OutlineWindowProperties
    {
        juce::Rectangle<int> getOutlineBounds (juce::Component& focused) override
        {
            // Screen coordinates, since the outline lives in a window of its own and not inside
            // the control.
            return focused.getScreenBounds().expanded (focusMarkMargin);
        }

        void drawOutline (juce::Graphics& g, int width, int height) override
        {
            // The window's own area starts at the origin, so only its size is passed on.
            drawFocusMark (g, {(float)width, (float)height});
        }
    };

    return std::make_unique<juce::FocusOutline> (std::make_unique<FocusMark>());
}

void OstraneLookAndFeel::drawFocusMark (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // A thin light line in a soft accent glow: apart from the accent outline of a lit button, so
    // focus never looks like a button being on.
    const auto frame = bounds.reduced (1.5f);
    // The 1.5 px inset equals half of the 3 px glow, so the stroke stays inside the bounds. With
    // focusMarkMargin at 3 its straight sides end just at the control's edge. The thin line must
    // follow the glow or be tinted by it.
    g.setColour (accentColour.withAlpha (0.35f));
    g.drawRoundedRectangle (frame, 6.0f, 3.0f);
    g.setColour (OstranePalette::textColour);
    g.drawRoundedRectangle (frame, 6.0f, 1.0f);
}
