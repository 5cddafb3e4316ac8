/*
 * Paints the pill button straight into images, with the hover and press flags passed in by hand,
 * and checks its fill, outline and caption. The fixture owns one button and the look and feel it
 * draws with; a test sizes the button first, sets its toggle state if needed, then paints. Colours
 * are compared with blends worked out in the test, and the caption with a reference drawn from the
 * same font.
 */
#include "editor/OstranePillButton.h"
#include "ui/OstraneLookAndFeel.h"

#include "support/ImageProbe.h"

#include <gtest/gtest.h>

namespace
{
// Lets the test paint the button in any mouse state, without a mouse.
struct PaintablePill : public OstranePillButton
{
    using OstranePillButton::OstranePillButton;
    using OstranePillButton::paintButton;
};

class OstranePillButtonTest : public ::testing::Test
{
protected:
    // The look and feel is detached before the members are destroyed, so the button never points
    // to one that is gone. Declaring lookAndFeel ahead of pill also makes it outlive the button.
    OstranePillButtonTest() { pill.setLookAndFeel (&lookAndFeel); }
    ~OstranePillButtonTest() override { pill.setLookAndFeel (nullptr); }

    // The image takes the button's current size, so setSize() has to come first.
    juce::Image paint (bool highlighted, bool down)
    {
        return ImageProbe::render (pill.getWidth(), pill.getHeight(),
                                   [&] (juce::Graphics& g) { pill.paintButton (g, highlighted, down); });
    }

    OstraneLookAndFeel lookAndFeel{
        {juce::Colour (0xff7fffd4), juce::Colour (0xff2bb59b), juce::Colour (0xff5ed6bc)}};
    PaintablePill pill{"STATIC"};
};
} // namespace

TEST_F (OstranePillButtonTest, TextIsNameAndCaption)
{
    EXPECT_EQ (pill.getName(), "STATIC");
    EXPECT_EQ (pill.getButtonText(), "STATIC");
}

TEST_F (OstranePillButtonTest, FillAndOutlineFollowToggleAndMouse)
{
    pill.setSize (136, 30);

    const auto black = juce::Colours::black;
    const auto accent = OstraneLookAndFeel::accentColour;
    const auto dim = OstranePalette::dimTextColour;
    const auto litFill = black.overlaidWith (accent.withAlpha ((juce::uint8)41));
    const juce::Colour plainFill (0xff0d0f18);
    const juce::Colour hoverFill (0xff2c2e36);

    // The three "on" rows expect the same result, as the mouse must not change a lit pill. When
    // off, hovering changes only the fill, and pressing also brings the outline to full opacity.
    const struct
    {
        const char* state;
        bool on, highlighted, down;
        juce::Colour fill;
        juce::Colour outline;
        float outlineWidth;
    } table[] = {
        {"off", false, false, false, plainFill, dim.withAlpha ((juce::uint8)140), 1.0f},
        {"off, hovered", false, true, false, hoverFill, dim.withAlpha ((juce::uint8)140), 1.0f},
        {"off, pressed", false, true, true, hoverFill, dim, 1.0f},
        {"on", true, false, false, litFill, accent, 1.6f},
        {"on, hovered", true, true, false, litFill, accent, 1.6f},
        {"on, pressed", true, true, true, litFill, accent, 1.6f},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.state);
        pill.setToggleState (row.on, juce::dontSendNotification);
        const auto image = paint (row.highlighted, row.down);

        EXPECT_LE (ImageProbe::difference (image.getPixelAt (12, 15), row.fill), 1);

        // Row 1 holds the lower half of the outline, centred on y = 1, over the fill.
        const auto coverage = (row.outlineWidth / 2.0f);
        // A 1.0 px line centred on y = 1 spans 0.5 to 1.5 and covers half of row 1; a 1.6 px line
        // spans 0.2 to 1.8 and covers 0.8 of it. The outline's alpha is scaled by that share.
        const auto expectedEdge = row.fill.overlaidWith (row.outline.withMultipliedAlpha (coverage));
        EXPECT_LE (ImageProbe::difference (image.getPixelAt (68, 1), expectedEdge), 6)
            << image.getPixelAt (68, 1).toDisplayString (true) << " against "
            << expectedEdge.toDisplayString (true);

        const auto textColour = row.on ? accent : OstranePalette::textColour;
        EXPECT_GT (ImageProbe::countNear (image, {40, 4, 56, 22}, textColour, 8), 20);
    }
}

TEST_F (OstranePillButtonTest, CaptionIsTheDisplayFontCentred)
{
    pill.setSize (136, 30);
    const auto image = paint (false, false);

    const auto expected =
        ImageProbe::render (136, 30,
                            [&] (juce::Graphics& g)
                            {
                                g.setColour (OstranePalette::controlFillColour);
                                // The fill goes under the text because antialiased glyph edges
                                // blend with it. It covers exactly the pixels compared below,
                                // columns 5 to 130 and rows 4 to 25, so the outline need not be
                                // reproduced.
                                g.fillRect (5, 4, 126, 22);
                                g.setColour (OstranePalette::textColour);
                                g.setFont (lookAndFeel.getDisplayFont (15.0f));
                                g.drawText ("STATIC", juce::Rectangle<float> (5.0f, 1.0f, 126.0f, 28.0f),
                                            juce::Justification::centred, true);
                            });

    for (int y = 4; y < 26; ++y)
        for (int x = 5; x < 131; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), expected.getPixelAt (x, y)) << "at " << x << ", " << y;
}

TEST_F (OstranePillButtonTest, LongTextIsCutInsideTheSideMargins)
{
    PaintablePill longPill ("MONO CHECK MONO CHECK MONO CHECK");
    longPill.setLookAndFeel (&lookAndFeel);
    longPill.setSize (80, 30);

    const auto image =
        ImageProbe::render (80, 30, [&] (juce::Graphics& g) { longPill.paintButton (g, false, false); });
    longPill.setLookAndFeel (nullptr);

    // Text pixels are far brighter than the dim outline and the fill.
    const auto isText = [] (juce::Colour c) { return c.getBrightness() > 0.45f; };
    EXPECT_EQ (ImageProbe::countPixels (image, {0, 0, 5, 30}, isText), 0);
    EXPECT_EQ (ImageProbe::countPixels (image, {75, 0, 5, 30}, isText), 0);
    // Guards against passing the margin checks with no text at all; 70 is the 80 px width less two
    // 5 px margins.
    EXPECT_GT (ImageProbe::countPixels (image, {5, 0, 70, 30}, isText), 40);
    // The ellipsis reaches towards the right margin.
    EXPECT_GT (ImageProbe::countPixels (image, {65, 0, 10, 30}, isText), 0);
}
