#include <gtest/gtest.h>

#include "DisplayRendering.h"
#include "ui/OstranePalette.h"
#include "ui/OstraneVuArc.h"

using namespace displays;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour faceColour{0xff030304};

class VuArcTest : public ::testing::Test
{
protected:
    void SetUp() override { useProductAccent(); }
};

// The pixel under a point at the given angle (clockwise from 12 o'clock) and distance from the pivot.
juce::Colour pixelAtAngle (const juce::Image& image, OstraneVuArc::Geometry geometry, float angle,
                           float distance)
{
    const auto x = geometry.pivot.x + distance * std::sin (angle);
    const auto y = geometry.pivot.y - distance * std::cos (angle);
    return image.getPixelAt ((int)x, (int)y);
}
} // namespace

TEST_F (VuArcTest, NeedleAngleFollowsTheScale)
{
    struct Case
    {
        float levelDb;
        float angle;
    };

    const Case cases[] = {
        {-100.0f, -pi / 2.0f},                 // resting at 9 o'clock
        {-36.0f, -pi / 2.0f},                  // bottom of the scale
        {-12.0f, 24.0f / 39.0f * pi - pi / 2}, // 20.8°, in the normal zone
        {-8.7f, pi / 5.0f},                    // on the border of the red zone
        {0.0f, 36.0f / 39.0f * pi - pi / 2},   // 76.2°, in the red zone
        {3.0f, pi / 2.0f},                     // top of the scale
        {24.0f, pi / 2.0f},                    // clamped at 3 o'clock
    };

    for (const auto& c : cases)
        EXPECT_NEAR (OstraneVuArc::needleAngle (c.levelDb), c.angle, 1.0e-5f) << c.levelDb << " dB";

    EXPECT_NEAR (juce::radiansToDegrees (OstraneVuArc::needleAngle (-12.0f)), 20.77f, 0.01f);
    EXPECT_NEAR (juce::radiansToDegrees (OstraneVuArc::needleAngle (0.0f)), 76.15f, 0.01f);
}

TEST_F (VuArcTest, GeometryPlacesThePivotNearTheBottom)
{
    struct Case
    {
        juce::Rectangle<float> bounds;
        float radius, pivotX, pivotY;
    };

    const Case cases[] = {
        {{0, 0, 92, 34}, 18.7f, 46.0f, 24.7f},     // the editor's header meter
        {{764, 28, 92, 34}, 18.7f, 810.0f, 52.7f}, // the same, offset
        {{0, 0, 40, 200}, 12.0f, 20.0f, 165.8f},   // narrow: the width limits the radius
        {{0, 0, 10, 8}, 0.0f, 8.0f, 6.0f},         // too small: zero radius, no negative sizes
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bounds.toString());
        const auto geometry = OstraneVuArc::geometryFor (c.bounds);
        EXPECT_NEAR (geometry.radius, c.radius, 1.0e-4f);
        EXPECT_NEAR (geometry.pivot.x, c.pivotX, 1.0e-4f);
        EXPECT_NEAR (geometry.pivot.y, c.pivotY, 1.0e-4f);
    }
}

TEST_F (VuArcTest, HeaderMeterAtRestPointsLeft)
{
    OstraneVuArc arc;
    arc.setSize (92, 34);
    const auto image = renderComponent (arc);

    // Needle from the pivot (46, 24.7) to (28.8, 24.7), 2 px thick: row 24 is fully covered.
    EXPECT_LE (channelDistance (image.getPixelAt (33, 24), OstranePalette::textColour), 2);
    EXPECT_EQ (image.getPixelAt (60, 24), faceColour);
}

TEST_F (VuArcTest, NeedleIsPaintedAtItsAngle)
{
    OstraneVuArc arc;
    arc.setSize (400, 200);
    const auto geometry = OstraneVuArc::geometryFor ({0, 0, 400, 200});

    for (auto level : {-100.0f, -12.0f, -8.7f, 0.0f, 6.0f})
    {
        SCOPED_TRACE (level);
        arc.levelDb = level;
        const auto image = renderComponent (arc);
        const auto angle = OstraneVuArc::needleAngle (level);

        for (auto distance : {0.3f, 0.6f, 0.85f})
        {
            const auto onNeedle = pixelAtAngle (image, geometry, angle, distance * geometry.radius);
            EXPECT_LT (channelDistance (onNeedle, OstranePalette::textColour),
                       channelDistance (onNeedle, faceColour));
        }

        // Half a radius out, 20° away from the needle, there is only the face.
        EXPECT_EQ (pixelAtAngle (image, geometry,
                                 angle + juce::degreesToRadians (20.0f) * (angle > 0 ? -1 : 1),
                                 0.5f * geometry.radius),
                   faceColour);
    }
}

TEST_F (VuArcTest, ScaleHasNormalAndRedZones)
{
    OstraneVuArc arc;
    arc.setSize (400, 200);
    const auto image = renderComponent (arc);
    const auto geometry = OstraneVuArc::geometryFor ({0, 0, 400, 200});

    struct Case
    {
        float degrees;
        juce::Colour colour;
    };

    // The red zone starts at 36° (−8.7 dB); the probes stay clear of the rounded caps at the border.
    for (auto c : {Case{-80.0f, productAccent}, Case{0.0f, productAccent}, Case{32.0f, productAccent},
                   Case{40.0f, OstranePalette::alertColour}, Case{80.0f, OstranePalette::alertColour}})
    {
        const auto pixel =
            pixelAtAngle (image, geometry, juce::degreesToRadians (c.degrees), geometry.radius);
        EXPECT_LE (channelDistance (pixel, c.colour), 2) << c.degrees << "°";
    }
}
