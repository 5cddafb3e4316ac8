/*
 * Draws the backplate, side rails, screws and panels into off-screen images and checks single
 * pixels and pixel counts rather than stored pictures. Tests that measure coverage start from a
 * background colour which touched() tells apart from drawn pixels; the panel colour test passes no
 * background and works out its blends over black. Blended colours get a small tolerance, while
 * coverage is counted exactly. Each test renders its own images, so no drawing carries over from
 * one to the next.
 */
#include "ui/OstraneLookAndFeel.h"
#include "ui/OstranePanelDrawing.h"

#include "support/ImageProbe.h"

#include <gtest/gtest.h>

namespace
{
// A colour none of the routines draws, so every touched pixel shows.
const juce::Colour paper (0xffff00ff);

const juce::Rectangle<float> editorArea (0.0f, 0.0f, 1000.0f, 560.0f);

// The comparison is exact, so even a faintly blended edge pixel counts as drawn.
bool touched (juce::Colour c)
{
    return c != paper;
}

class OstranePanelDrawingTest : public ::testing::Test
{
protected:
    OstraneLookAndFeel lookAndFeel{
        {juce::Colour (0xff7fffd4), juce::Colour (0xff2bb59b), juce::Colour (0xff5ed6bc)}};
};
} // namespace

TEST_F (OstranePanelDrawingTest, BackplateCoversTheEditorWithRoundedCorners)
{
    const auto image = ImageProbe::render (
        1000, 560, [] (juce::Graphics& g) { OstranePanelDrawing::drawBackplate (g, editorArea, 14.0f); },
        paper);

    for (const auto corner : {juce::Point<int> (0, 0), {999, 0}, {0, 559}, {999, 559}})
        EXPECT_FALSE (touched (image.getPixelAt (corner.x, corner.y))) << corner.toString();

    // With a 14 px radius the arcs stay within four 14 by 14 corner squares. This full-height
    // strip (1000 - 28 = 972 columns) and the full-width one below (560 - 28 = 532 rows) cover
    // everything else, so a single bare pixel there fails.
    EXPECT_EQ (ImageProbe::countPixels (image, {14, 0, 972, 560}, touched), 972 * 560);
    EXPECT_EQ (ImageProbe::countPixels (image, {0, 14, 1000, 532}, touched), 1000 * 532);

    // Left and right edges carry the outline; the plate darkens from the top down to 60 %.
    EXPECT_LE (ImageProbe::difference (image.getPixelAt (0, 280), juce::Colour (0xff2a2e3d)), 1);
    EXPECT_LE (ImageProbe::difference (image.getPixelAt (999, 280), juce::Colour (0xff2a2e3d)), 1);
    EXPECT_GT (image.getPixelAt (100, 20).getBrightness(), image.getPixelAt (100, 400).getBrightness());
    // 60 % of 560 is row 336, so rows 400 and 500 both lie past the end of the gradient and must
    // match exactly.
    EXPECT_EQ (image.getPixelAt (100, 400), image.getPixelAt (100, 500));

    // The sheen lifts the diagonal a little above the same row away from it.
    const auto onDiagonal = image.getPixelAt (500, 280);
    const auto offDiagonal = image.getPixelAt (150, 280);
    EXPECT_GE ((int)onDiagonal.getRed() - (int)offDiagonal.getRed(), 8);
    EXPECT_GE ((int)onDiagonal.getBlue() - (int)offDiagonal.getBlue(), 8);
}

TEST_F (OstranePanelDrawingTest, SideRailsShowTheirInnerHalfWithNinetySlats)
{
    const auto image = ImageProbe::render (
        1000, 560, [] (juce::Graphics& g) { OstranePanelDrawing::drawSideRails (g, editorArea); }, paper);

    const juce::Colour slat (0xff1c1f2b);

    // The rails are (-8, 10, 16, 540) and (992, 10, 16, 540): only x 0..7 and 992..999 are visible.
    for (const auto column : {1, 998})
    {
        SCOPED_TRACE (column);
        std::vector<int> slatStarts;

        // A start is a slat pixel with another colour above it, so a slat several rows high is
        // recorded once.
        for (int y = 0; y < 560; ++y)
            if (image.getPixelAt (column, y) == slat && (y == 0 || image.getPixelAt (column, y - 1) != slat))
                slatStarts.push_back (y);

        ASSERT_EQ (slatStarts.size(), 90u);

        // The rail spans rows 10 to 549, and the last slat starts at 13 + 6 * 89 = 547, still
        // inside it.
        for (size_t i = 0; i < slatStarts.size(); ++i)
            EXPECT_EQ (slatStarts[i], 13 + 6 * (int)i);

        EXPECT_EQ (image.getPixelAt (column, 16), juce::Colour (0xff0a0b10));
        EXPECT_FALSE (touched (image.getPixelAt (column, 8)));
        EXPECT_FALSE (touched (image.getPixelAt (column, 551)));
    }

    EXPECT_EQ (ImageProbe::countPixels (image, {9, 0, 982, 560}, touched), 0);
}

TEST_F (OstranePanelDrawingTest, ScrewsSitInsetInTheFourCorners)
{
    const auto image = ImageProbe::render (
        1000, 560, [] (juce::Graphics& g) { OstranePanelDrawing::drawScrews (g, editorArea, 12.0f); }, paper);

    int insideHeads = 0;

    // A 13 px head inset by 12 px starts at 12 on the near sides, and at 1000 - 12 - 13 = 975 or
    // 560 - 12 - 13 = 535 on the far ones.
    for (const auto head : {juce::Point<int> (12, 12), {975, 12}, {12, 535}, {975, 535}})
    {
        SCOPED_TRACE (head.toString());
        const juce::Rectangle<int> box (head.x, head.y, 13, 13);
        const auto covered = ImageProbe::countPixels (image, box.expanded (1), touched);
        EXPECT_GT (ImageProbe::countPixels (image, box, touched), 120);
        insideHeads += covered;

        // The cross slot darkens the centre of the head.
        const auto centre = image.getPixelAt (head.x + 6, head.y + 6);
        EXPECT_LT (centre.getBrightness(), 0.15f) << centre.toDisplayString (true);
    }

    // The per-head counts use boxes widened by 1 px to take in soft rims. The boxes do not
    // overlap, so equality with the whole image means nothing was drawn elsewhere.
    EXPECT_EQ (ImageProbe::countPixels (image, image.getBounds(), touched), insideHeads);
}

TEST_F (OstranePanelDrawingTest, AccentPanelIsTintedAndEdgedWithTheDarkAccent)
{
    const auto black = juce::Colours::black;
    const auto accentDark = OstraneLookAndFeel::accentDarkColour;

    // The accent edge repeats the blends in paint order (fill, shadow, edge), because translucent
    // layers give another colour in another order. The plain edge is opaque, so nothing beneath it
    // enters the expected value.
    const struct
    {
        bool accent;
        juce::Colour fill;
        juce::Colour edge;
    } table[] = {
        {true, black.overlaidWith (accentDark.withAlpha (0.1f)),
         black.overlaidWith (accentDark.withAlpha (0.1f))
             .overlaidWith (juce::Colours::black.withAlpha (0.175f))
             .overlaidWith (accentDark.withAlpha (0.3f))},
        {false, black.overlaidWith (juce::Colours::white.withAlpha (0.015f)), juce::Colour (0xff2a2e3d)},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.accent ? "accent" : "plain");
        const auto image = ImageProbe::render (
            220, 120,
            [&] (juce::Graphics& g) {
                OstranePanelDrawing::drawPanel (g, {10.0f, 10.0f, 200.0f, 100.0f}, row.accent, 8.0f);
            });

        EXPECT_LE (ImageProbe::difference (image.getPixelAt (110, 60), row.fill), 1);
        // The left edge: the 1 px edge over half of the 2 px inner shadow.
        EXPECT_LE (ImageProbe::difference (image.getPixelAt (10, 60), row.edge), 3);
        EXPECT_EQ (image.getPixelAt (9, 60), black);
        EXPECT_EQ (image.getPixelAt (10, 10), black);
    }
}

TEST_F (OstranePanelDrawingTest, PlateAndPanelNarrowerThanTheirCornersStayInsideTheirArea)
{
    // Corners wider than half the area would turn the top highlight around and draw it outside.
    const juce::Rectangle<float> area (20.0f, 20.0f, 10.0f, 10.0f);

    for (const auto accent : {false, true})
    {
        const auto image = ImageProbe::render (
            60, 60,
            [&] (juce::Graphics& g)
            {
                // Half of the 10 px area is 5 px, less than both radii, so each routine meets the
                // narrow case.
                OstranePanelDrawing::drawBackplate (g, area, 14.0f);
                OstranePanelDrawing::drawPanel (g, area, accent, 8.0f);
            },
            paper);

        // The panel's 2 px inner shadow, centred 1 px low on the edge, spills 1 px sideways and 2 px below.
        const auto allowed = area.toNearestInt().expanded (1, 0).withTrimmedBottom (-2);
        // The allowed box is 12 by 12 at (19, 20), since trimming the bottom by -2 adds two rows.
        // Subtracting its count from the total leaves only stray pixels.
        const auto outside = ImageProbe::countPixels (image, image.getBounds(), touched) -
                             ImageProbe::countPixels (image, allowed, touched);
        EXPECT_EQ (outside, 0) << (accent ? "accent" : "plain");
    }
}
