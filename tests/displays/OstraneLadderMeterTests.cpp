/*
 * Tests a 16-segment level meter in two ways: its static functions are called with plain numbers,
 * and the component is rendered to an image whose pixels are compared exactly. The paint tests
 * work out the rows themselves instead of asking segmentBounds, so drawing and geometry are
 * checked independently.
 */
#include <gtest/gtest.h>

#include "DisplayRendering.h"
#include "ui/OstraneLadderMeter.h"
#include "ui/OstranePalette.h"

using namespace displays;

namespace
{
class LadderMeterTest : public ::testing::Test
{
protected:
    // The accent is shared static state, so it is set before each test and not left to whatever
    // ran earlier.
    void SetUp() override { useProductAccent(); }
};

// Pixels must equal this exactly, so a different opacity for unlit segments in the meter needs the
// same change here.
const juce::Colour unlit = blended (juce::Colours::black, OstranePalette::dimTextColour, 0.15f);
const juce::Colour yellow = juce::Colours::yellow;
const juce::Colour alert = OstranePalette::alertColour;
} // namespace

TEST_F (LadderMeterTest, LitSegmentsCountThreeDecibelsEach)
{
    struct Case
    {
        float levelDb;
        int lit;
    };

    // The expected counts follow (level + 48) / 3, limited to 0 and 16: -12 dB gives 36 / 3 = 12.
    // For the halves, -43.5 dB gives 1.5 and -40.5 dB gives 2.5, and both round to 2.
    const Case cases[] = {
        {-100.0f, 0},
        {-48.0f, 0},
        {-45.0f, 1},
        {-12.0f, 12},
        {-3.0f, 15},
        {0.0f, 16},
        {6.0f, 16},
        // Exact halves round to even.
        {-46.5f, 0},
        {-43.5f, 2},
        {-40.5f, 2},
        {-1.5f, 16},
    };

    for (const auto& c : cases)
        EXPECT_EQ (OstraneLadderMeter::litSegmentsFor (c.levelDb), c.lit) << c.levelDb << " dB";
}

TEST_F (LadderMeterTest, SegmentHeightNeverDropsBelowOnePixel)
{
    struct Case
    {
        int height;
        int segmentHeight;
    };

    // The expected heights follow (height - 15 gaps) / 16, rounded down: 399 / 16 gives 24 and 32
    // / 16 gives 2. At 20 and 0 px the result would be below 1, so the minimum applies.
    for (auto c : {Case{414, 24}, Case{374, 22}, Case{47, 2}, Case{31, 1}, Case{20, 1}, Case{0, 1}})
        EXPECT_EQ (OstraneLadderMeter::segmentHeightFor (c.height), c.segmentHeight) << c.height << " px";
}

TEST_F (LadderMeterTest, SegmentsStackUpFromTheBottomEdge)
{
    // 414 px: 16 segments of 24 px with 1 px gaps, 399 px in all, 15 px of black above.
    const juce::Rectangle<int> bounds (0, 0, 16, 414);
    EXPECT_EQ (OstraneLadderMeter::segmentBounds (0, bounds), juce::Rectangle<int> (0, 390, 16, 24));
    EXPECT_EQ (OstraneLadderMeter::segmentBounds (1, bounds), juce::Rectangle<int> (0, 365, 16, 24));
    EXPECT_EQ (OstraneLadderMeter::segmentBounds (15, bounds), juce::Rectangle<int> (0, 15, 16, 24));
}

TEST_F (LadderMeterTest, PaintsZoneColoursUpToTheLevel)
{
    struct Case
    {
        float levelDb;
        std::array<juce::Colour, 16> colours; // from the bottom segment up
    };

    const auto accent = productAccent;
    // A segment's colour depends on its position, not on the level: the lowest 11 are accent, the
    // next 3 yellow and the top 2 alert.
    const Case cases[] = {
        {-100.0f,
         {unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit, unlit,
          unlit, unlit}},
        {-12.0f,
         {accent, accent, accent, accent, accent, accent, accent, accent, accent, accent, accent, yellow,
          unlit, unlit, unlit, unlit}},
        {-6.0f,
         {accent, accent, accent, accent, accent, accent, accent, accent, accent, accent, accent, yellow,
          yellow, yellow, unlit, unlit}},
        {0.0f,
         {accent, accent, accent, accent, accent, accent, accent, accent, accent, accent, accent, yellow,
          yellow, yellow, alert, alert}},
    };

    OstraneLadderMeter meter;
    meter.setSize (16, 414);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.levelDb);
        meter.levelDb = c.levelDb;
        const auto image = renderComponent (meter);

        for (int i = 0; i < 16; ++i)
        {
            // Top and bottom rows of the segment, and the gap row above it.
            const auto top = 414 + 1 - (i + 1) * 25;
            // top runs from 390 for segment 0 to 15 for segment 15.
            EXPECT_EQ (image.getPixelAt (8, top), c.colours[(size_t)i]) << "segment " << i;
            EXPECT_EQ (image.getPixelAt (0, top + 23), c.colours[(size_t)i]) << "segment " << i;
            EXPECT_EQ (image.getPixelAt (15, top - 1), juce::Colours::black) << "above segment " << i;
        }

        for (int y = 0; y < 15; ++y)
            EXPECT_EQ (image.getPixelAt (8, y), juce::Colours::black) << "row " << y;
    }
}

TEST_F (LadderMeterTest, ShortMeterClipsItsUpperSegments)
{
    // At 20 px each segment is 1 px with a 1 px gap: segments 0 … 9 fit, the rest fall above the top.
    OstraneLadderMeter meter;
    meter.setSize (16, 20);
    meter.levelDb = 0.0f;
    const auto image = renderComponent (meter);

    // Segment 0 is on row 19 and segment 9 on row 1, so odd rows are lit. All ten belong to the
    // accent zone, so no yellow or alert shows even at 0 dB.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ (image.getPixelAt (8, y), y % 2 == 1 ? productAccent : juce::Colours::black) << "row " << y;
}
