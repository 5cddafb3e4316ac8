/*
 * Feeds frames or values to a ZirelStereoField and checks the history it keeps, the static helpers
 * that turn numbers into positions, opacities and text, and the pixels of the rendered component.
 * The painting tests read colours back at coordinates worked out by hand, which hold only for the
 * size set on the component: 228 × 344 from the fixture, or one the test sets itself. The
 * fixture's field starts empty in each test, while cases looped inside a test share it unless they
 * build their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DisplayRendering.h"
#include "ui/OstranePalette.h"
#include "ui/ZirelStereoField.h"

using namespace displays;

namespace
{
constexpr float plotGain = 0.7071f * 2.4f;

// A frame that lands at (side, mid) in the goniometer's unit circle.
ScopeFrame frameAt (float side, float mid)
{
    // Solves mid = (L + R) × gain and side = (R − L) × gain for L and R: (0.25, 0.5) gives L =
    // 0.0737 and R = 0.2210. The point has to lie inside the unit circle, because plotPosition()
    // pulls longer ones onto its edge.
    return {(mid - side) / (2.0f * plotGain), (mid + side) / (2.0f * plotGain)};
}

// 228 × 344 leaves a 200 px goniometer square at (14, 10): centre (114, 110), plot radius 96,
// so points on a grid of 1/96 fill whole pixels.
constexpr int fieldWidth = 228;
constexpr int fieldHeight = 344;
constexpr float gonioCentreX = 114.0f;
constexpr float gonioCentreY = 110.0f;
// A position is painted at (114 + 96 × side, 110 − 96 × mid), with mid subtracted because y grows
// downwards. So (0.25, 0.5) lands at (138, 62).
constexpr float plotRadius = 96.0f;

class StereoFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useProductAccent();
        field.setSize (fieldWidth, fieldHeight);
    }

    void pushRepeated (ScopeFrame frame, int count)
    {
        const std::vector<ScopeFrame> frames ((size_t)count, frame);
        field.pushFrames (frames.data(), count);
    }

    // Starts from a fresh FieldValues, so nothing set by an earlier case carries over and only the
    // correlation varies.
    void setCorrelation (float correlation)
    {
        FieldValues values;
        values.correlation = correlation;
        field.setValues (values);
    }

    ZirelStereoField field;
};

// Pixels painted in the accent hue above `bottom`, weighted by how strongly: their centre of mass.
juce::Point<float> accentCentre (const juce::Image& image, int bottom)
{
    double sumX = 0, sumY = 0, sumWeight = 0;

    for (int y = 0; y < bottom; ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Greys have equal channels and weigh nothing. The threshold below also drops faint
            // tints, which could pull the centre away by sheer number.
            const auto weight = pixel.getGreen() - pixel.getRed();

            if (weight > 60)
            {
                // A pixel at index x covers x to x + 1, hence the half: a mark on pixels 137 and
                // 138 centres on 138.
                sumX += weight * (x + 0.5);
                sumY += weight * (y + 0.5);
                sumWeight += weight;
            }
        }
    }

    // Avoids 0 / 0. A point far outside the image makes the caller's distance checks fail with a
    // readable number.
    if (sumWeight == 0)
        return {-1000.0f, -1000.0f};

    return {(float)(sumX / sumWeight), (float)(sumY / sumWeight)};
}

// Centres of the runs of accent-coloured pixels along one row.
std::vector<float> accentRunCentres (const juce::Image& image, int y)
{
    std::vector<float> centres;
    int runStart = -1;

    // Goes one step past the last column so that a run touching the right edge is closed too. The
    // width test comes first in inRun, so no pixel is read there.
    for (int x = 0; x <= image.getWidth(); ++x)
    {
        const auto inRun =
            x < image.getWidth() && channelDistance (image.getPixelAt (x, y), productAccent) <= 8;

        if (inRun && runStart < 0)
            runStart = x;

        if (!inRun && runStart >= 0)
        {
            // x is the first column after the run: pixels 110 to 119 give (110 + 120) / 2 = 115.
            centres.push_back ((float)(runStart + x) / 2.0f);
            runStart = -1;
        }
    }

    return centres;
}

struct TextColours
{
    int alert = 0;
    int text = 0;
};

// Counts the glyph pixels in a text box that carry the alert hue and those that carry the light text grey.
TextColours countTextColours (const juce::Image& image, juce::Rectangle<int> box)
{
    TextColours counts;

    for (int y = box.getY(); y < box.getBottom(); ++y)
    {
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Needs red well above blue, while the other branch needs a bright blue not below red.
            // Dark rims of smoothed glyphs pass neither, which lets callers demand exactly 0 of
            // the other colour.
            if (pixel.getRed() - pixel.getBlue() > 60)
                ++counts.alert;
            else if (pixel.getBlue() > 110 && pixel.getBlue() >= pixel.getRed())
                ++counts.text;
        }
    }

    return counts;
}
} // namespace

//==============================================================================
struct HistoryCase
{
    const char* name;
    std::vector<int> batches;
    int expectedCount;
    int firstKept; // number of the oldest frame that remains, counting all frames pushed
};

TEST_F (StereoFieldTest, HistoryKeepsTheLatestFramesInOrder)
{
    // The history holds 700 frames. The drained backlog pushes 512 + 512 + 76 = 1100, so numbers
    // 400 to 1099 remain and firstKept is 400.
    const HistoryCase cases[] = {
        {"one frame", {1}, 1, 0},
        {"exactly full", {700}, 700, 0},
        {"1000 in one go keeps the last 700", {1000}, 700, 300},
        {"a drained backlog of 512 + 512 + 76", {512, 512, 76}, 700, 400},
        {"wrapping over several ticks", {400, 400, 400}, 700, 500},
        {"zero count", {0}, 0, 0},
        {"negative count", {-5}, 0, 0},
        {"empty batches between real ones", {3, 0, -1, 2}, 5, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ZirelStereoField history;
        int next = 0;

        for (auto count : c.batches)
        {
            // Longer than any count in the table, so reading past the count would pick up further
            // numbered frames, which the checks below would show.
            std::vector<ScopeFrame> batch (1200);

            // The running number goes into left and its negative into right, which exposes a wrong
            // order as well as swapped channels.
            for (int i = 0; i < (int)batch.size(); ++i)
                batch[(size_t)i] = {(float)(next + i), (float)-(next + i)};

            history.pushFrames (batch.data(), count);
            // Ignored batches use up no numbers: in {3, 0, -1, 2} the last batch starts at 3, so
            // the history reads 0 to 4.
            next += std::max (count, 0);
        }

        ASSERT_EQ (history.getHistoryCount(), c.expectedCount);

        for (int age = 0; age < c.expectedCount; ++age)
        {
            // Age 0 is the oldest frame, and the index grows towards the newest.
            EXPECT_EQ (history.getHistoryFrame (age).left, (float)(c.firstKept + age)) << "age " << age;
            EXPECT_EQ (history.getHistoryFrame (age).right, (float)-(c.firstKept + age)) << "age " << age;
        }
    }
}

TEST_F (StereoFieldTest, NoFramesFromANullBufferWithZeroCount)
{
    // The count alone decides: with no frames to take, the pointer must not be read.
    field.pushFrames (nullptr, 0);
    EXPECT_EQ (field.getHistoryCount(), 0);
}

TEST_F (StereoFieldTest, StartsWithTheInitialValues)
{
    const auto& values = field.getValues();
    EXPECT_EQ (values.spread, 0.5f);
    EXPECT_EQ (values.offsetMs, 0.0f);
    EXPECT_EQ (values.space, 0.0f);
    EXPECT_EQ (values.correlation, 1.0f);
    EXPECT_EQ (values.monoDropDb, 0.0f);
    EXPECT_FALSE (values.monoCheckOn);
    EXPECT_EQ (field.getHistoryCount(), 0);
}

//==============================================================================
TEST_F (StereoFieldTest, PointAlphaFadesFromOldestToNewest)
{
    // The first argument counts from the oldest frame. A lone frame is oldest and newest at once
    // and gets the oldest value; a plain division by count − 1 would be 0 / 0 here.
    EXPECT_FLOAT_EQ (ZirelStereoField::pointAlpha (0, 1), 0.06f);
    EXPECT_FLOAT_EQ (ZirelStereoField::pointAlpha (0, 700), 0.06f);
    EXPECT_FLOAT_EQ (ZirelStereoField::pointAlpha (699, 700), 0.61f);
}

TEST_F (StereoFieldTest, ASingleFrameIsDrawnAtTheOldestAlpha)
{
    // The temporary vector is gone before the rendering below, so the field has to keep its own
    // copy of the frame.
    field.pushFrames (std::vector<ScopeFrame>{frameAt (0.25f, 0.5f)}.data(), 1);
    const auto image = renderComponent (field);

    // The point's square covers the pixels (137, 61) and (138, 62) fully.
    for (auto pixel : {juce::Point<int> (137, 61), juce::Point<int> (138, 62)})
        EXPECT_NEAR (measuredAlpha (image.getPixelAt (pixel.x, pixel.y), OstranePalette::backgroundColour,
                                    productAccent),
                     0.06f, 0.01f);
}

TEST_F (StereoFieldTest, AFullHistoryFadesFromOldestToNewest)
{
    // The 698 frames in between land around (90, 158), where their stacked opacity cannot tint the
    // probed pixels. Exactly 700 frames fit, so the first one is kept as the oldest.
    std::vector<ScopeFrame> frames (700, frameAt (-0.25f, -0.5f));
    frames.front() = frameAt (0.25f, 0.5f); // lands on pixels (137…138, 61…62)
    frames.back() = frameAt (0.5f, -0.25f); // lands on pixels (161…162, 133…134)
    field.pushFrames (frames.data(), (int)frames.size());

    const auto image = renderComponent (field);
    const auto background = OstranePalette::backgroundColour;

    EXPECT_NEAR (measuredAlpha (image.getPixelAt (137, 61), background, productAccent), 0.06f, 0.01f);
    EXPECT_NEAR (measuredAlpha (image.getPixelAt (161, 133), background, productAccent), 0.61f, 0.01f);
}

//==============================================================================
struct PlotCase
{
    const char* name;
    ScopeFrame frame;
    // Expected position after clamping, which shortens the vector but keeps its direction: {1, 0}
    // maps to (−1.697, 1.697), which is 2.4 long, and divided by that length becomes (−0.7071,
    // 0.7071).
    float side;
    float mid;
};

// Mid and side of a frame with the fixed gain: m = (L + R) × 0.7071 × 2.4, s = (R − L) × 0.7071 × 2.4.
const PlotCase plotCases[] = {
    {"quiet mono on the vertical axis", {0.1f, 0.1f}, 0.0f, 0.3394f},
    {"negative mono below the centre", {-0.1f, -0.1f}, 0.0f, -0.3394f},
    {"left only towards L", {0.2f, 0.0f}, -0.3394f, 0.3394f},
    {"right only towards R", {0.0f, 0.2f}, 0.3394f, 0.3394f},
    {"left = -right on the horizontal axis", {0.1f, -0.1f}, -0.3394f, 0.0f},
    {"loud mono clamped to the top", {0.5f, 0.5f}, 0.0f, 1.0f},
    {"loud left clamped onto the L diagonal", {1.0f, 0.0f}, -0.7071f, 0.7071f},
    {"loud right clamped onto the R diagonal", {0.0f, 1.0f}, 0.7071f, 0.7071f},
    {"loud opposite clamped to the left edge", {1.0f, -1.0f}, -1.0f, 0.0f},
};

TEST_F (StereoFieldTest, FramesMapToMidAndSide)
{
    for (const auto& c : plotCases)
    {
        SCOPED_TRACE (c.name);
        const auto position = ZirelStereoField::plotPosition (c.frame);
        EXPECT_NEAR (position.x, c.side, 1.0e-3f);
        EXPECT_NEAR (position.y, c.mid, 1.0e-3f);
        EXPECT_LE (position.getDistanceFromOrigin(), 1.0f + 1.0e-6f);
    }
}

TEST_F (StereoFieldTest, PointsAreDrawnWhereTheirFramesMap)
{
    for (const auto& c : plotCases)
    {
        SCOPED_TRACE (c.name);
        ZirelStereoField scope;
        scope.setSize (fieldWidth, fieldHeight);
        // A full history on one spot stacks the faint points into an accent strong enough for the
        // threshold in accentCentre().
        const std::vector<ScopeFrame> frames (700, c.frame);
        scope.pushFrames (frames.data(), (int)frames.size());

        // Each point is a 2.2 px square from 1 px up and left of its position.
        const auto centre = accentCentre (renderComponent (scope), 212);
        // The middle of the square is 1.1 − 1 = 0.1 px past the position on both axes. For "left
        // only", x is 114 − 32.58 + 0.1 = 81.52.
        EXPECT_NEAR (centre.x, gonioCentreX + c.side * plotRadius + 0.1f, 0.75f);
        EXPECT_NEAR (centre.y, gonioCentreY - c.mid * plotRadius + 0.1f, 0.75f);
    }
}

//==============================================================================
struct LayoutCase
{
    int width, height;
    float contentWidth, gonioHeight, midTop, midHeight, bottomTop, bottomHeight;
};

TEST_F (StereoFieldTest, ShortComponentsLoseTheGoniometerFirst)
{
    // The width loses 28 px of margin, down to 0 at the least. The height is spent as 10 margin,
    // goniometer, 6 gap, 58, 6 gap, 54, 10 margin, so at 160 the goniometer gets 160 − 144 = 16.
    // At 100 its gap has gone as well: the voices view starts at 10 and keeps 100 − 20 − 6 − 54 =
    // 20. At 50 only the correlation view is left, with 50 − 20 = 30.
    const LayoutCase cases[] = {
        {368, 434, 340, 290, 306, 58, 370, 54}, // in the editor at 1000 × 560
        {268, 394, 240, 250, 266, 58, 330, 54}, // in the editor at its minimum size
        {368, 160, 340, 16, 32, 58, 96, 54},
        {368, 150, 340, 6, 22, 58, 86, 54},
        {368, 144, 340, 0, 16, 58, 80, 54}, // goniometer gone, voices view whole
        {368, 100, 340, 0, 10, 20, 36, 54}, // voices view shrinking
        {368, 80, 340, 0, 10, 0, 16, 54},
        {368, 50, 340, 0, 10, 0, 10, 30}, // correlation view shrinking
        {20, 10, 0, 0, 10, 0, 10, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto layout = ZirelStereoField::layoutFor (c.width, c.height);
        EXPECT_EQ (layout.contentWidth, c.contentWidth);
        EXPECT_EQ (layout.gonioHeight, c.gonioHeight);
        EXPECT_EQ (layout.midTop, c.midTop);
        EXPECT_EQ (layout.midHeight, c.midHeight);
        EXPECT_EQ (layout.bottomTop, c.bottomTop);
        EXPECT_EQ (layout.bottomHeight, c.bottomHeight);
    }
}

TEST_F (StereoFieldTest, AComponentWithoutGoniometerRoomDrawsNoPoints)
{
    struct Case
    {
        int height;
        bool pointsVisible;
    };

    for (auto c : {Case{160, true}, Case{144, false}, Case{100, false}})
    {
        SCOPED_TRACE (c.height);
        // The two differ only in their history, so a differing pixel can come only from the
        // points, wherever they land.
        ZirelStereoField empty, full;
        empty.setSize (368, c.height);
        full.setSize (368, c.height);
        const std::vector<ScopeFrame> frames (700, ScopeFrame{0.05f, 0.02f});
        full.pushFrames (frames.data(), (int)frames.size());

        const auto emptyImage = renderComponent (empty);
        const auto fullImage = renderComponent (full);
        bool differs = false;

        for (int y = 0; y < c.height && !differs; ++y)
            for (int x = 0; x < 368 && !differs; ++x)
                differs = emptyImage.getPixelAt (x, y) != fullImage.getPixelAt (x, y);

        EXPECT_EQ (differs, c.pointsVisible);
    }
}

//==============================================================================
TEST_F (StereoFieldTest, CopiesSitOnTheStageBySpread)
{
    struct Case
    {
        float spread;
        float leftCopy, rightCopy;
    };

    // A 400 px wide stage line runs from 30 to 370 around the voice at 200.
    for (auto c : {Case{0.5f, 115.0f, 285.0f}, Case{1.0f, 30.0f, 370.0f}, Case{0.0f, 200.0f, 200.0f}})
    {
        SCOPED_TRACE (c.spread);
        // With 30 px free at either end, half the line is 170 long. A copy sits spread × 170 from
        // the centre: 0.5 gives 200 − 85 = 115 and 200 + 85 = 285.
        const auto stage = ZirelStereoField::stageFor (400, c.spread);
        EXPECT_EQ (stage.left, 30.0f);
        EXPECT_EQ (stage.right, 370.0f);
        EXPECT_EQ (stage.centre, 200.0f);
        EXPECT_FLOAT_EQ (stage.leftCopy, c.leftCopy);
        EXPECT_FLOAT_EQ (stage.rightCopy, c.rightCopy);
    }
}

TEST_F (StereoFieldTest, CopiesArePaintedAtTheirStagePositions)
{
    field.setSize (400, 434);
    FieldValues values;
    values.spread = 0.5f;
    field.setValues (values);

    // The stage line runs 22 px below the top of the voices view, here at row 306 + 22 = 328.
    const auto baseline = (int)ZirelStereoField::layoutFor (400, 434).midTop + 22;
    const auto centres = accentRunCentres (renderComponent (field), baseline);

    // Two runs mean that only the copies show the solid accent on this row. The test stops on any
    // other number, as the indexing below needs both entries.
    ASSERT_EQ (centres.size(), 2u);
    EXPECT_NEAR (centres[0], 115.0f, 1.0f);
    EXPECT_NEAR (centres[1], 285.0f, 1.0f);
}

TEST_F (StereoFieldTest, SpaceHaloAppearsOnlyAboveOnePercent)
{
    struct Case
    {
        float space;
        // Follows 0.1 + 0.2 × space once the halo is on, so 0.011 gives 0.1022. A space of exactly
        // 0.01 still counts as off.
        float haloAlpha; // 0 for no halo
    };

    const auto baseline = (int)ZirelStereoField::layoutFor (fieldWidth, fieldHeight).midTop + 22;

    for (auto c :
         {Case{0.0f, 0.0f}, Case{0.01f, 0.0f}, Case{0.011f, 0.1022f}, Case{0.5f, 0.2f}, Case{1.0f, 0.3f}})
    {
        SCOPED_TRACE (c.space);
        FieldValues values;
        values.space = c.space;
        field.setValues (values);

        // Inside the halo, clear of the stage line, the copies and the labels.
        const auto pixel = renderComponent (field).getPixelAt (45, baseline - 6);

        if (c.haloAlpha == 0.0f)
            EXPECT_EQ (pixel, OstranePalette::trackColour);
        else
            EXPECT_NEAR (measuredAlpha (pixel, OstranePalette::trackColour, productAccent), c.haloAlpha,
                         0.008f);
    }
}

TEST_F (StereoFieldTest, CaptionShowsTheOffsetWithOneDecimal)
{
    EXPECT_EQ (ZirelStereoField::captionText (4.0f), "VOICE + 2 COPIES   OFFSET 4.0 ms");
    EXPECT_EQ (ZirelStereoField::captionText (0.0f), "VOICE + 2 COPIES   OFFSET 0.0 ms");
    EXPECT_EQ (ZirelStereoField::captionText (25.0f), "VOICE + 2 COPIES   OFFSET 25.0 ms");
}

//==============================================================================
TEST_F (StereoFieldTest, ReadOutShowsCorrelationAndMonoDrop)
{
    struct Case
    {
        float correlation, monoDropDb;
        bool monoCheckOn;
        const char* expected;
    };

    // The correlation is clamped to ±1 and signed even at zero, while a zero drop has no sign.
    // Minus zero has its own row because formatting it directly could print a minus.
    const Case cases[] = {
        {0.87f, -0.3f, true, "+0.87     MONO SUM -0.3 dB     [ MONO CHECK ]"},
        {1.0f, 0.0f, false, "+1.00     MONO SUM 0.0 dB"},
        {-0.35f, -4.2f, false, "-0.35     MONO SUM -4.2 dB"},
        {0.0f, -3.0f, false, "+0.00     MONO SUM -3.0 dB"},
        {-0.0f, -3.0f, false, "+0.00     MONO SUM -3.0 dB"},
        {1.7f, 0.0f, false, "+1.00     MONO SUM 0.0 dB"},
        {-3.0f, -12.5f, true, "-1.00     MONO SUM -12.5 dB     [ MONO CHECK ]"},
    };

    for (const auto& c : cases)
    {
        FieldValues values;
        values.correlation = c.correlation;
        values.monoDropDb = c.monoDropDb;
        values.monoCheckOn = c.monoCheckOn;
        EXPECT_EQ (ZirelStereoField::readOutText (values), c.expected);
    }
}

// Correlation bar of the 228 × 344 field: track from x 16, 196 wide, rows 299 to 306, centre mark at 114;
// the read-out box below it at (14, 310, 200, 24).
constexpr int barLeft = 16;
// Correlation −1 lies at 16, +1 at 212 and 0 at 16 + 98 = 114.
constexpr int barWidth = 196;
constexpr int barRow = 303;
constexpr int barCentre = 114;
const juce::Rectangle<int> readOutBox{14, 310, 200, 24};

TEST_F (StereoFieldTest, LowCorrelationTurnsBarAndReadOutToAlert)
{
    struct Case
    {
        float correlation;
        bool low;
    };

    // The limit itself still counts as good: 0.2 keeps the accent, 0.19 turns to alert.
    for (auto c : {Case{0.19f, true}, Case{0.2f, false}, Case{-0.35f, true}, Case{1.0f, false}})
    {
        SCOPED_TRACE (c.correlation);
        setCorrelation (c.correlation);
        const auto image = renderComponent (field);

        const auto valueX = barLeft + (0.5f * c.correlation + 0.5f) * barWidth;
        // Probes halfway between the centre mark and the bar's end, clear of the needle. For −0.35
        // the end is 16 + 0.325 × 196 = 79.7 and the probed column 96.
        const auto barPixel = image.getPixelAt ((int)((valueX + barCentre) / 2.0f), barRow);
        EXPECT_LE (channelDistance (barPixel, c.low ? OstranePalette::alertColour : productAccent), 2);

        // More than 20 pixels of one colour show that text was drawn; none of the other shows that
        // the whole line changes colour, not just the number.
        const auto text = countTextColours (image, readOutBox);

        if (c.low)
        {
            EXPECT_GT (text.alert, 20);
            EXPECT_EQ (text.text, 0);
        }
        else
        {
            EXPECT_GT (text.text, 20);
            EXPECT_EQ (text.alert, 0);
        }
    }
}

TEST_F (StereoFieldTest, BarRunsFromTheCentreToTheClampedCorrelation)
{
    struct Case
    {
        float correlation;
        int needleX;   // a pixel column fully inside the needle
        int filledX;   // a column inside the bar, or -1
        int emptyX[2]; // columns of bare track
    };

    // The out-of-range values 2.5 and −4 are drawn as 1 and −1. Their filled columns, 206 and 22,
    // sit near the ends of the track to show that the bar reaches that far.
    const Case cases[] = {
        {1.0f, 211, 163, {65, 110}}, // fills the right half
        {-0.35f, 79, 97, {65, 130}}, // lies in the left half
        {0.0f, 114, -1, {110, 118}}, // no width at the centre mark
        {2.5f, 211, 206, {65, 110}}, // drawn at the right end
        {-4.0f, 16, 22, {118, 160}}, // drawn at the left end
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.correlation);
        setCorrelation (c.correlation);
        const auto image = renderComponent (field);

        // The needle reaches 3 px above the track.
        EXPECT_LE (channelDistance (image.getPixelAt (c.needleX, barRow - 6), OstranePalette::textColour), 2);

        if (c.filledX >= 0)
        {
            const auto colour = c.correlation < 0.2f ? OstranePalette::alertColour : productAccent;
            EXPECT_LE (channelDistance (image.getPixelAt (c.filledX, barRow), colour), 2);
        }

        for (auto x : c.emptyX)
            EXPECT_EQ (image.getPixelAt (x, barRow), OstranePalette::backgroundColour) << "x " << x;
    }
}

//==============================================================================
TEST_F (StereoFieldTest, DisplayFontFollowsTheLookAndFeel)
{
    // No look-and-feel has been set on the field yet, so the lookup has to fall back to a plain
    // font of the requested height.
    EXPECT_EQ (OstraneLookAndFeel::getDisplayFontFor (field, 13.0f), juce::Font (13.0f));

    OstraneLookAndFeel lookAndFeel ({productAccent, juce::Colour (0xff2bb59b), juce::Colour (0xff5ed6bc)});
    field.setLookAndFeel (&lookAndFeel);
    const auto font = OstraneLookAndFeel::getDisplayFontFor (field, 14.0f);
    // The field is a fixture member and outlives the local look-and-feel, so it must be detached
    // before that object is destroyed. The font was fetched by value and stays usable.
    field.setLookAndFeel (nullptr);

    EXPECT_EQ (font, lookAndFeel.getDisplayFont (14.0f));
    EXPECT_EQ (font.getTypefaceName(), "VT323");
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
}
