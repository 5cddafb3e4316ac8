/*
 * Renders the look-and-feel's knob, fader, toggle, button, combo box and tooltip into software
 * images and checks chosen pixels, so geometry and colours are tested without a display. The
 * fixture builds a look-and-feel with the product theme for each test, which also refills the
 * static accent slots the expectations read. Shaded parts are classified by isAccent, isDark and
 * isBody, while flat fills are compared exactly or within a rounding step. The hover test alone
 * uses a HeadlessWindow, because there the drawing depends on the mouse.
 */
#include "ui/OstraneLookAndFeel.h"

#include "support/HeadlessWindow.h"
#include "support/ImageProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const AccentTheme productTheme{juce::Colour (0xff7fffd4), juce::Colour (0xff2bb59b),
                               juce::Colour (0xff5ed6bc)};

// JUCE measures these angles clockwise from 12 o'clock: 216 to 504 degrees, a sweep of 288 that
// leaves a gap centred on the bottom.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;

// The accent hues are the only strongly green colours the knob draws.
bool isAccent (juce::Colour c)
{
    // The three theme colours lead red by 128, 138 and 120, well clear of the threshold.
    return c.getGreen() > c.getRed() + 60;
}

bool isDark (juce::Colour c)
{
    // The brightest channel decides, so a dim but saturated colour does not pass as dark.
    return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) < 16;
}

// The knob body's grey: lit but not tinted.
bool isBody (juce::Colour c)
{
    return c.getBrightness() > 0.1f && std::abs ((int)c.getGreen() - (int)c.getRed()) < 30;
}

// Reads the pixel that contains the point: (53.0, 7.9) is column 53, row 7.
juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt ((int)std::floor (p.x), (int)std::floor (p.y));
}

class OstraneLookAndFeelTest : public ::testing::Test
{
protected:
    juce::Image renderKnob (float proportion)
    {
        return ImageProbe::render (
            106, 106,
            [&] (juce::Graphics& g)
            { lookAndFeel.drawRotarySlider (g, 0, 0, 106, 106, proportion, startAngle, endAngle, slider); });
    }

    // Draws a 40 x 300 fader the way a single-value slider calls the look-and-feel: over its travel,
    // which the 12 px thumb radius insets from both ends (y 12 to 288), with the positions of its
    // unused minimum and maximum values, both 0.
    juce::Image renderFader (juce::Slider& fader, float sliderPos)
    {
        fader.setSize (40, 300);
        const auto unused = fader.getPositionOfValue (0.0);

        return ImageProbe::render (40, 300,
                                   [&] (juce::Graphics& g)
                                   {
                                       // The travel is 300 - 2 * 12 = 276 px, starting at y 12.
                                       // The cap goes wherever sliderPos says, whatever value the
                                       // fader holds.
                                       lookAndFeel.drawLinearSlider (g, 0, 12, 40, 276, sliderPos, unused,
                                                                     unused, juce::Slider::LinearVertical,
                                                                     fader);
                                   });
    }

    OstraneLookAndFeel lookAndFeel{productTheme};
    juce::Slider slider;
};
} // namespace

TEST_F (OstraneLookAndFeelTest, ConstructionFillsAccentSlotsAndColourTable)
{
    {
        // Three different colours, so two swapped slots would show. The inner scope ends this
        // object before the product theme is built.
        OstraneLookAndFeel other ({juce::Colours::red, juce::Colours::green, juce::Colours::blue});
        EXPECT_EQ (OstraneLookAndFeel::accentColour, juce::Colours::red);
        EXPECT_EQ (OstraneLookAndFeel::accentDarkColour, juce::Colours::green);
        EXPECT_EQ (OstraneLookAndFeel::accentMidColour, juce::Colours::blue);
        EXPECT_EQ (other.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colours::green);
    }

    // The accent slots are shared by all instances, so this construction must replace the red,
    // green and blue left above.
    OstraneLookAndFeel product (productTheme);
    EXPECT_EQ (OstraneLookAndFeel::accentColour.getARGB(), 0xff7fffd4u);

    // The expected colours are written as literals, so a changed palette constant fails here
    // instead of changing both sides alike.
    const struct
    {
        int colourId;
        juce::uint32 argb;
    } table[] = {
        {juce::ResizableWindow::backgroundColourId, 0xff06070d},
        {juce::Label::textColourId, 0xffc9d2e0},
        {juce::ComboBox::backgroundColourId, 0xff0d0f18},
        {juce::ComboBox::textColourId, 0xffc9d2e0},
        {juce::ComboBox::outlineColourId, 0xff7a87a3},
        {juce::PopupMenu::backgroundColourId, 0xff0d0f18},
        {juce::PopupMenu::textColourId, 0xffc9d2e0},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xff2bb59b},
        {juce::Slider::textBoxTextColourId, 0xffc9d2e0},
        {juce::Slider::textBoxBackgroundColourId, 0xff0d0f18},
        {juce::Slider::textBoxOutlineColourId, 0xff7a87a3},
        {juce::TextButton::textColourOffId, 0xffc9d2e0},
        {juce::TextButton::textColourOnId, 0xff06070d},
    };

    for (const auto& row : table)
        EXPECT_EQ (product.findColour (row.colourId).getARGB(), row.argb)
            << "colour id 0x" << std::hex << row.colourId;

    // Everything else keeps the framework's dark scheme.
    juce::LookAndFeel_V4 framework;
    EXPECT_EQ (product.findColour (juce::TextButton::buttonColourId),
               framework.findColour (juce::TextButton::buttonColourId));
    EXPECT_EQ (product.findColour (juce::Slider::thumbColourId),
               framework.findColour (juce::Slider::thumbColourId));
}

TEST_F (OstraneLookAndFeelTest, FontsComeFromTheEmbeddedTypefaces)
{
    juce::Label label;
    label.setFont (juce::Font (11.0f));
    juce::TextButton textButton;
    juce::ComboBox comboBox;
    // getDisplayFontFor takes the font from the component's look-and-feel, so the label needs this
    // one attached for the table's last row.
    label.setLookAndFeel (&lookAndFeel);

    const struct
    {
        const char* use;
        juce::Font font;
        const char* family;
        float height;
    } table[] = {
        {"label holding an 11 px font", lookAndFeel.getLabelFont (label), "Chakra Petch", 15.0f},
        {"text button 60 px high", lookAndFeel.getTextButtonFont (textButton, 60), "VT323", 18.0f},
        {"combo box", lookAndFeel.getComboBoxFont (comboBox), "VT323", 20.0f},
        {"display font", lookAndFeel.getDisplayFont (13.0f), "VT323", 13.0f},
        {"display font of a component", OstraneLookAndFeel::getDisplayFontFor (label, 21.0f), "VT323", 21.0f},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.use);
        // Neither family is installed on the system, so the name proves the embedded font is used.
        EXPECT_EQ (row.font.getTypefacePtr()->getName(), row.family);
        EXPECT_EQ (row.font.getTypefaceStyle(), "Regular");
        EXPECT_FLOAT_EQ (row.font.getHeight(), row.height);
    }

    // Detaching serves two ends: the label no longer refers to the fixture's object, and the
    // lookup below has to take its fallback, which keeps the requested height.
    label.setLookAndFeel (nullptr);

    const auto fallback = OstraneLookAndFeel::getDisplayFontFor (label, 21.0f);
    EXPECT_EQ (fallback.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (fallback.getHeight(), 21.0f);
}

TEST_F (OstraneLookAndFeelTest, KnobShowsTheFullScaleAndPointsAtTheValue)
{
    const juce::Point<float> centre (53.0f, 53.0f);
    // 288 degrees in 20 steps is 14.4 degrees each, with 21 ticks because both ends have one.
    const auto step = (endAngle - startAngle) / 20.0f;

    const struct
    {
        float proportion;
        // The pointer angles are the two ends of the scale, 216 and 504 degrees.
        float pointerAngle;
        bool arcCoversScale;
    } table[] = {
        {0.0f, juce::degreesToRadians (216.0f), false},
        {1.0f, juce::degreesToRadians (504.0f), true},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.proportion);
        const auto image = renderKnob (row.proportion);

        int ticks = 0;

        for (int i = 0; i <= 20; ++i)
        {
            const auto angle = startAngle + (float)i * step;
            // Ticks are found by blue above 20, which the black background does not reach.
            ticks += pixelAt (image, centre.getPointOnCircumference (46.0f, angle)).getBlue() > 20 ? 1 : 0;

            if (i < 20)
            {
                // Halfway between ticks is 7.2 degrees on, about 5.8 px along the circle at radius
                // 46, so a tick's soft edge does not reach it.
                const auto between = centre.getPointOnCircumference (46.0f, angle + step / 2.0f);
                EXPECT_TRUE (isDark (pixelAt (image, between)));
            }
        }

        EXPECT_EQ (ticks, 21);

        // The value arc at radius 39: the whole 288 degrees at the maximum, nothing at the minimum.
        for (int i = 1; i < 20; ++i)
        {
            // The end steps 0 and 20 are left out, since the arc's own ends fall there and may be
            // partly covered.
            EXPECT_EQ (isAccent (pixelAt (
                           image, centre.getPointOnCircumference (39.0f, startAngle + (float)i * step))),
                       row.arcCoversScale)
                << "scale step " << i;
        }

        // Straight down, at 180 degrees, lies in the scale's gap, so it stays dark even when the
        // arc is full.
        EXPECT_TRUE (
            isDark (pixelAt (image, centre.getPointOnCircumference (39.0f, juce::MathConstants<float>::pi))));

        // Radius 22 is on the pointer. Turning by 0.6 radians moves about 13 px sideways, off the
        // pointer but still on the body.
        EXPECT_TRUE (isAccent (pixelAt (image, centre.getPointOnCircumference (22.0f, row.pointerAngle))));
        EXPECT_TRUE (
            isBody (pixelAt (image, centre.getPointOnCircumference (22.0f, row.pointerAngle + 0.6f))));
    }
}

TEST_F (OstraneLookAndFeelTest, KnobOf106PixelsHasTheRadiiOfA50PixelScale)
{
    // At half travel the pointer and the end of the value arc stand at 12 o'clock, over column 53.
    const auto image = renderKnob (0.5f);

    enum class Expect
    {
        dark,
        tick,
        accent,
        body
    };

    // A row's distance from the centre is 53 - (row + 0.5): the ticks in rows 4 to 9 span radii 43
    // to 49, and rows 13 and 14 lie on either side of the arc's radius 39.
    const struct
    {
        int row;
        Expect expect;
    } column[] = {
        {3, Expect::dark},  {4, Expect::tick},    {9, Expect::tick},    {10, Expect::dark},
        {11, Expect::dark}, {13, Expect::accent}, {14, Expect::accent}, {18, Expect::dark},
        {21, Expect::body}, {24, Expect::accent}, {40, Expect::accent}, {52, Expect::accent},
    };

    for (const auto& probe : column)
    {
        const auto pixel = image.getPixelAt (53, probe.row);
        SCOPED_TRACE ("row " + std::to_string (probe.row) + ": " +
                      pixel.toDisplayString (true).toStdString());

        switch (probe.expect)
        {
            case Expect::dark:
                EXPECT_TRUE (isDark (pixel));
                break;
            case Expect::tick:
                // The accent colours also have blue above 20, so they must be ruled out for a tick
                // to be proved.
                EXPECT_TRUE (!isAccent (pixel) && pixel.getBlue() > 20);
                break;
            case Expect::accent:
                EXPECT_TRUE (isAccent (pixel));
                break;
            case Expect::body:
                EXPECT_TRUE (isBody (pixel));
                break;
        }
    }

    // The body is 66 px wide, from x = 20 to 86, with its shadow and rim outside.
    EXPECT_TRUE (isBody (image.getPixelAt (22, 53)));
    // With a body radius of 33, columns 22 and 84 lie just inside the edge, and 17 and 89 lie
    // beyond it.
    EXPECT_TRUE (isBody (image.getPixelAt (84, 53)));
    EXPECT_TRUE (isDark (image.getPixelAt (17, 53)));
    EXPECT_TRUE (isDark (image.getPixelAt (89, 53)));
}

TEST_F (OstraneLookAndFeelTest, KnobSmallerThanItsMarginsDrawsNothingHarmful)
{
    // The 4 x 4 knob sits in the corner of an 8 x 8 image, so bright drawing that spills past its
    // bounds is counted as well.
    const auto image = ImageProbe::render (
        8, 8,
        [&] (juce::Graphics& g)
        { lookAndFeel.drawRotarySlider (g, 0, 0, 4, 4, 0.5f, startAngle, endAngle, slider); });

    EXPECT_EQ (ImageProbe::countPixels (image, image.getBounds(),
                                        [] (juce::Colour c) { return c.getBrightness() > 0.5f; }),
               0);
}

TEST_F (OstraneLookAndFeelTest, FaderMarksZeroOnlyForARangeAcrossZero)
{
    const struct
    {
        double minimum, maximum;
        bool hasZeroLine;
    } table[] = {
        {-24.0, 12.0, true},
        {0.0, 10.0, false},
        {-12.0, 0.0, false},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (std::to_string (row.minimum) + " to " + std::to_string (row.maximum));
        juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setRange (row.minimum, row.maximum);

        // Position 200 keeps the cap away from row 104, where the zero line of the first range
        // falls.
        const auto image = renderFader (fader, 200.0f);
        // Looks for any lit pixel rather than an exact colour, because a line that straddles two
        // rows is blended into both.
        const auto isLine = [] (juce::Colour c) { return c.getBlue() > 40; };

        // Column 3 lies left of the track. Both ends of the travel are searched too, where a zero of a
        // range that only touches 0 would fall; the cap and its shadow take rows 190 to 210.
        const auto linePixels = ImageProbe::countPixels (image, {3, 0, 1, 188}, isLine) +
                                ImageProbe::countPixels (image, {3, 212, 1, 88}, isLine);

        if (row.hasZeroLine)
        {
            // Two thirds up the travel: 288 - (2 / 3) * 276 = 104, straddling rows 103 and 104.
            EXPECT_TRUE (isLine (image.getPixelAt (3, 104)));
            // Column 36 mirrors column 3 in a 40 px wide fader, so the line must show on both
            // sides of the track.
            EXPECT_TRUE (isLine (image.getPixelAt (36, 104)));
            // At most the two straddled rows may be lit. The dark rows 100 and 106 confirm that
            // the line is thin.
            EXPECT_LE (linePixels, 2);
            EXPECT_TRUE (isDark (image.getPixelAt (3, 100)));
            EXPECT_TRUE (isDark (image.getPixelAt (3, 106)));
        }
        else
        {
            EXPECT_EQ (linePixels, 0);
        }
    }
}

TEST_F (OstraneLookAndFeelTest, FaderCapTurnsAccentWhileTheMouseIsOver)
{
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setRange (-24.0, 12.0);
    fader.setSize (40, 300);
    // Declared after the fader so that it is destroyed first; its destructor still uses the fader
    // as its content.
    HeadlessWindow window (fader);

    // Row 154 is near the bottom of the cap (144.5 to 155.5), where its end colour dominates.
    const auto capBottom = [&] { return renderFader (fader, 150.0f).getPixelAt (10, 154); };
    // Compares green with red because the untinted cap is near grey, whatever its shading at this
    // row.
    const auto tinted = [] (juce::Colour c) { return (int)c.getGreen() - (int)c.getRed() > 50; };

    const auto before = capBottom();
    // The middle of the 40 x 300 fader, which fills the window. The image is rendered again after
    // each move, so it reflects the current hover state.
    window.moveMouseTo ({20.0f, 150.0f});
    const auto over = capBottom();
    window.moveMouseAway();
    const auto after = capBottom();

    EXPECT_FALSE (tinted (before)) << before.toDisplayString (true);
    EXPECT_TRUE (tinted (over)) << over.toDisplayString (true);
    // Exact equality shows that hovering leaves nothing behind.
    EXPECT_EQ (after, before);
}

TEST_F (OstraneLookAndFeelTest, RecordLightPulsesOnlyWhileOff)
{
    // One period is about 2094 ms. The off rows follow 0.55 + 0.45 * sin (0.003 * ms): a quarter
    // period gives 1.0, three quarters 0.1 and zero 0.55.
    const auto period = juce::MathConstants<double>::twoPi / 0.003;

    // A thousand periods, about 35 minutes, must still land on 0.55, which catches lost precision
    // at large times. The on row uses the moment when a pulsing light would be dimmest, so a pulse
    // there would be seen.
    const struct
    {
        bool on;
        double milliseconds;
        float alpha;
    } table[] = {
        {false, period / 4.0, 1.0f},     {false, 3.0 * period / 4.0, 0.1f}, {false, 0.0, 0.55f},
        {false, period * 1000.0, 0.55f}, {true, 3.0 * period / 4.0, 1.0f},
    };

    for (const auto& row : table)
        EXPECT_NEAR (OstraneLookAndFeel::getRecordLightAlpha (row.on, row.milliseconds), row.alpha, 1.0e-5)
            << "on " << row.on << " at " << row.milliseconds << " ms";
}

TEST_F (OstraneLookAndFeelTest, ToggleShowsLightAndCaptionForItsState)
{
    juce::ToggleButton toggle;
    toggle.setSize (110, 38);

    const juce::Rectangle<float> captionArea (42.0f, 0.0f, 64.0f, 38.0f);

    for (const auto on : {false, true})
    {
        SCOPED_TRACE (on ? "on" : "off");
        // Changes the state without calling listeners, since the drawing needs just the flag.
        toggle.setToggleState (on, juce::dontSendNotification);

        const auto image = ImageProbe::render (
            110, 38, [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, toggle, false, false); });

        const auto light = image.getPixelAt (19, 19);

        if (on)
        {
            EXPECT_LE (ImageProbe::difference (light, OstranePalette::dimTextColour), 1);
        }
        else
        {
            // The alert colour at some alpha between 0.1 and 1 over black.
            EXPECT_GE (light.getRed(), 24);
            // Over black, alpha scales both channels alike, so their ratio holds at whatever
            // moment the light is drawn. Near the dimmest, 9 / 25 = 0.36 is still within 0.05 of
            // 90 / 255 = 0.353.
            EXPECT_NEAR ((float)light.getGreen() / (float)light.getRed(), 90.0f / 255.0f, 0.05f);
        }

        // The reference is drawn with the same font, renderer and background, so even the
        // anti-aliased glyph edges can be compared exactly.
        const auto expectedCaption = ImageProbe::render (
            110, 38,
            [&] (juce::Graphics& g)
            {
                g.setColour (on ? OstranePalette::dimTextColour : OstranePalette::textColour);
                g.setFont (lookAndFeel.getDisplayFont (18.0f));
                g.drawText (on ? "BYPASS" : "REC", captionArea, juce::Justification::centredLeft, true);
            });

        const auto captionPixels = captionArea.toNearestInt();
        // Guards against two blank captions passing as equal.
        EXPECT_GT (
            ImageProbe::countPixels (image, captionPixels, [] (juce::Colour c) { return !isDark (c); }), 20);

        // Runs to the image's right edge, past the caption area's end at 106, so stray drawing
        // there fails too. ASSERT_EQ stops at the first difference instead of reporting up to 2584
        // pixels.
        for (int y = 0; y < 38; ++y)
            for (int x = captionPixels.getX(); x < 110; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), expectedCaption.getPixelAt (x, y))
                    << "at " << x << ", " << y;
    }
}

TEST_F (OstraneLookAndFeelTest, ButtonBackgroundIsFlatWithADimOutline)
{
    juce::TextButton button;
    button.setSize (80, 30);

    // When a button is both highlighted and down, the pressed colour wins.
    const struct
    {
        bool highlighted, down;
        juce::uint32 fill;
    } table[] = {
        {false, false, 0xff0d0f18},
        {true, false, 0xff35373e},
        {true, true, 0xff2bb59b},
    };

    for (const auto& row : table)
    {
        // Red is passed as the button's background colour but appears in no expected fill, which
        // shows that the argument has no effect on these pixels.
        const auto image = ImageProbe::render (
            80, 30,
            [&] (juce::Graphics& g)
            { lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, row.highlighted, row.down); });

        EXPECT_EQ (image.getPixelAt (40, 15).getARGB(), row.fill);
        EXPECT_EQ (image.getPixelAt (0, 15), OstranePalette::dimTextColour);
        // The corner pixel has the full outline colour, so the corners are square.
        EXPECT_EQ (image.getPixelAt (79, 0), OstranePalette::dimTextColour);
    }
}

TEST_F (OstraneLookAndFeelTest, ComboBoxIsAFlatBoxWithAnAccentArrow)
{
    juce::ComboBox box;
    box.setSize (120, 24);

    const auto image = ImageProbe::render (
        120, 24,
        [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, 120, 24, false, 90, 0, 30, 24, box); });

    EXPECT_EQ (image.getPixelAt (40, 12), OstranePalette::controlFillColour);
    EXPECT_EQ (image.getPixelAt (0, 12), OstranePalette::dimTextColour);
    // The arrow's centre: ax = 120 - 9, ay = 12.
    EXPECT_EQ (image.getPixelAt (111, 11), OstraneLookAndFeel::accentColour);
    // Column 100 is inside the button area passed above (90 to 120), so this shows that the area
    // gets no fill of its own.
    EXPECT_EQ (image.getPixelAt (100, 12), OstranePalette::controlFillColour);
}

TEST_F (OstraneLookAndFeelTest, TooltipOpensAwayFromThePointerAndStaysInside)
{
    const juce::String tip ("Output trim, -24 to +12 dB.");
    const juce::Rectangle<int> editor (0, 0, 1000, 560);

    // The size comes from this unconstrained call and is reused in the table, since the text's
    // width depends on the font.
    const auto free = lookAndFeel.getTooltipBounds (tip, {100, 100}, editor);
    const auto w = free.getWidth();
    const auto h = free.getHeight();

    // One line of 13 px text with 10 px side and 7 px top and bottom margins.
    EXPECT_EQ (h, 13 + 14);
    EXPECT_NEAR (w - 20, juce::Font (13.0f).getStringWidthFloat (tip), 1.0f);

    // The box opens 24 px right of and 8 px below the pointer, or 12 px left of and 6 px above it
    // once the pointer is past the area's centre; x and y are decided separately. The centre
    // itself does not flip. With h = 27, the pointer at y 280 in the area from 250 to 290 gives
    // 280 - 27 - 6 = 247, which is then moved to 250.
    const struct
    {
        const char* where;
        juce::Point<int> pointer;
        juce::Rectangle<int> area;
        juce::Rectangle<int> expected;
    } table[] = {
        {"left of and above the centre", {100, 100}, editor, {124, 108, w, h}},
        {"at the centre", {500, 280}, editor, {524, 288, w, h}},
        {"right of and below the centre", {800, 400}, editor, {800 - w - 12, 400 - h - 6, w, h}},
        {"at the top right corner", {995, 2}, editor, {995 - w - 12, 10, w, h}},
        {"at the bottom edge", {100, 559}, {0, 0, 1000, 560}, {124, 559 - h - 6, w, h}},
        {"pushed back in from the right", {100, 20}, {0, 0, 220, 400}, {220 - w, 28, w, h}},
        {"pushed back in from the top", {900, 280}, {0, 250, 1000, 40}, {900 - w - 12, 250, w, h}},
        {"cut to a narrow area", {10, 10}, {50, 0, 100, 300}, {50, 18, 100, h}},
    };

    for (const auto& row : table)
        EXPECT_EQ (lookAndFeel.getTooltipBounds (tip, row.pointer, row.area), row.expected) << row.where;
}

TEST_F (OstraneLookAndFeelTest, LongTooltipWrapsWithin340Pixels)
{
    const juce::String tip (
        "Stereo field. Top: goniometer of the output (a mono voice is a vertical line, wider is more open). "
        "Middle: the voice and its two copies. Bottom: correlation between channels and how much the level "
        "drops in mono.");

    // Text longer than three full lines needs at least four, which is what the height check below
    // relies on.
    ASSERT_GT (juce::Font (13.0f).getStringWidthFloat (tip), 340.0f * 3.0f);

    const auto bounds = lookAndFeel.getTooltipBounds (tip, {0, 0}, {0, 0, 2000, 2000});
    EXPECT_LE (bounds.getWidth(), 340 + 20);
    // More than half the allowed text width must be used, so wrapping into a needlessly narrow
    // column fails.
    EXPECT_GT (bounds.getWidth(), 170 + 20);
    EXPECT_GE (bounds.getHeight(), 4 * 13 + 14);
}

TEST_F (OstraneLookAndFeelTest, TooltipIsADarkRoundedBoxWithItsTextInside)
{
    // White paper makes the uncovered corner and the box's slight transparency visible.
    const auto paper = juce::Colours::white;
    const auto image = ImageProbe::render (
        200, 40,
        [&] (juce::Graphics& g) { lookAndFeel.drawTooltip (g, "Output trim, -24 to +12 dB.", 200, 40); },
        paper);

    EXPECT_EQ (image.getPixelAt (0, 0), paper);
    // Column 195 is in the right margin, past the text's end at 190, so the box colour is read
    // without glyphs.
    EXPECT_LE (
        ImageProbe::difference (image.getPixelAt (195, 30),
                                paper.overlaidWith (OstranePalette::backgroundColour.withAlpha (0.98f))),
        1);
    EXPECT_LE (
        ImageProbe::difference (image.getPixelAt (100, 0),
                                paper.overlaidWith (OstranePalette::backgroundColour.withAlpha (0.98f))
                                    .overlaidWith (OstraneLookAndFeel::accentColour.withAlpha (0.75f))),
        2);

    // The green limit keeps the accent outline from counting as text. White paper would count, so
    // the areas searched below stay off the box's rounded corners.
    const auto isText = [] (juce::Colour c)
    { return c.getBrightness() > 0.4f && c.getGreen() < c.getBlue() + 20; };
    // The text area inside the 10 and 7 px margins, widened by 1 px all round for soft glyph
    // edges; the next two checks cover the left and top margins outside it.
    EXPECT_GT (ImageProbe::countPixels (image, {9, 6, 182, 28}, isText), 30);
    EXPECT_EQ (ImageProbe::countPixels (image, {2, 2, 7, 36}, isText), 0);
    EXPECT_EQ (ImageProbe::countPixels (image, {2, 2, 196, 4}, isText), 0);
}
