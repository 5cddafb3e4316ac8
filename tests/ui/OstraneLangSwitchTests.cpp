/*
 * Paints the language switch straight into an image and checks which half is highlighted, where
 * the highlight ends and which text colours appear. The fixture attaches a look-and-feel whose
 * construction also fills the static accent colour used in the expectations. Tests set
 * shownLanguage directly and call paint, so no click or window is involved.
 */
#include "editor/OstraneLangSwitch.h"
#include "ui/OstraneLookAndFeel.h"

#include "support/ImageProbe.h"

#include <gtest/gtest.h>

namespace
{
// Makes the button's paint method callable from the tests.
struct PaintableSwitch : public OstraneLangSwitch
{
    using OstraneLangSwitch::OstraneLangSwitch;
    using OstraneLangSwitch::paintButton;
};

class OstraneLangSwitchTest : public ::testing::Test
{
protected:
    OstraneLangSwitchTest()
    {
        langSwitch.setLookAndFeel (&lookAndFeel);
        langSwitch.setSize (60, 17);
    }

    // Detaches the look-and-feel before either member is destroyed.
    ~OstraneLangSwitchTest() override { langSwitch.setLookAndFeel (nullptr); }

    juce::Image paint (bool highlighted)
    {
        return ImageProbe::render (
            60, 17, [&] (juce::Graphics& g) { langSwitch.paintButton (g, highlighted, false); });
    }

    OstraneLookAndFeel lookAndFeel{
        {juce::Colour (0xff7fffd4), juce::Colour (0xff2bb59b), juce::Colour (0xff5ed6bc)}};
    PaintableSwitch langSwitch{"language"};
};
} // namespace

TEST_F (OstraneLangSwitchTest, StartsInEnglishUnderItsName)
{
    EXPECT_EQ (langSwitch.getName(), "language");
    EXPECT_EQ (langSwitch.shownLanguage, 0);
}

TEST_F (OstraneLangSwitchTest, HighlightMarksOnlyTheShownLanguage)
{
    const auto fill = OstranePalette::controlFillColour;
    // Alpha 28 is half of 56, which is what a half-covered edge pixel receives.
    const auto full = fill.overlaidWith (OstraneLookAndFeel::accentColour.withAlpha ((juce::uint8)56));
    const auto half = fill.overlaidWith (OstraneLookAndFeel::accentColour.withAlpha ((juce::uint8)28));

    // Highlights at 60 x 17: (2.5, 2.5, 26, 12) for "EN" and (31.5, 2.5, 26, 12) for "ES". Pixels
    // whose centres lie inside are fully covered; those the edge halves are half covered.
    const struct
    {
        // The columns are the first and last fully covered ones: a highlight from 2.5 to 28.5
        // fills 3 to 27 and half covers 2 and 28.
        int shownLanguage;
        int litLeft, litRight;
        int darkLeft, darkRight;
    } table[] = {
        {0, 3, 27, 32, 56},
        {1, 32, 56, 3, 27},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.shownLanguage);
        langSwitch.shownLanguage = row.shownLanguage;
        const auto image = paint (false);

        // The tolerance of 4 absorbs rounding in the anti-aliased blend.
        const auto near = [&] (int x, int y, juce::Colour c)
        { return ImageProbe::difference (image.getPixelAt (x, y), c) <= 4; };

        EXPECT_TRUE (near (row.litLeft, 8, full));
        EXPECT_TRUE (near (row.litRight, 8, full));
        EXPECT_TRUE (near (row.litLeft - 1, 8, half));
        EXPECT_TRUE (near (row.litRight + 1, 8, half));
        // Top and bottom edges work the same way: 2.5 to 14.5 fills rows 3 to 13 and half covers 2
        // and 14.
        EXPECT_TRUE (near (row.litLeft + 2, 3, full));
        EXPECT_TRUE (near (row.litLeft + 2, 13, full));
        EXPECT_TRUE (near (row.litLeft + 2, 2, half));
        EXPECT_TRUE (near (row.litLeft + 2, 14, half));

        EXPECT_TRUE (near (row.darkLeft, 8, fill));
        EXPECT_TRUE (near (row.darkRight, 8, fill));

        // Accent text only in the lit field, dim text only in the other.
        const juce::Rectangle<int> litField (row.litLeft - 2, 1, 29, 15);
        // The fields are columns 1 to 29 and 30 to 58, so they do not overlap.
        const juce::Rectangle<int> darkField (row.darkLeft - 2, 1, 29, 15);
        const auto accent = OstraneLookAndFeel::accentColour;
        const auto dim = OstranePalette::dimTextColour;
        EXPECT_GT (ImageProbe::countNear (image, litField, accent, 8), 8);
        // Absence is tested with a much wider tolerance than presence, so that blended glyph edges
        // would be caught too.
        EXPECT_EQ (ImageProbe::countNear (image, darkField, accent, 60), 0);
        EXPECT_GT (ImageProbe::countNear (image, darkField, dim, 8), 8);
    }
}

TEST_F (OstraneLangSwitchTest, HoverBrightensTheBody)
{
    // Column 30 lies in the gap between the highlights, which end at 28.5 and start again at 31.5,
    // so it shows the bare body.
    EXPECT_EQ (paint (false).getPixelAt (30, 8), OstranePalette::controlFillColour);
    EXPECT_EQ (paint (true).getPixelAt (30, 8).getARGB(), 0xff2c2e36u);
}
