#include "EditorFixture.h"

#include "support/ImageProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace editortest;

namespace
{
using Rect = juce::Rectangle<int>;

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// The smallest rectangle holding every pixel of the area that passes the test.
Rect boundingBox (const juce::Image& image, Rect area, const std::function<bool (juce::Colour)>& test)
{
    int left = area.getRight(), top = area.getBottom(), right = area.getX() - 1, bottom = area.getY() - 1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    if (right < left)
        return {};

    return {left, top, right - left + 1, bottom - top + 1};
}

bool isMostlyRed (juce::Colour c)
{
    return c.getRed() > 128 && c.getGreen() < 100 && c.getBlue() < 100;
}

bool isMostlyBlue (juce::Colour c)
{
    return c.getBlue() > 128 && c.getRed() < 100 && c.getGreen() < 100;
}

// The accent 0xff7fffd4 over the dark panel, at half coverage or more.
bool isAccentInk (juce::Colour c)
{
    return c.getGreen() > 140 && c.getGreen() > c.getRed() + 50;
}

class EditorPaint : public EditorTest
{
protected:
    juce::Image render() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // Where the product name's first ink column lies in the title area.
    int nameStart (const juce::Image& image)
    {
        return boundingBox (image, editor->titleArea, isAccentInk).getX();
    }

    // Stand-ins of the real images' sizes in colours that nothing else in the window uses.
    void useMarkerImages (bool emblem, bool wordmark)
    {
        editor->emblemImage = emblem ? solidImage (900, 1017, juce::Colours::red) : juce::Image();
        editor->wordmarkImage = wordmark ? solidImage (895, 232, juce::Colours::blue) : juce::Image();
    }
};
} // namespace

TEST_F (EditorPaint, EmbeddedImagesDecodeWithTheirSizesAndInk)
{
    const struct
    {
        const char* name;
        const juce::Image& image;
        int width, height;
        std::function<bool (juce::Colour)> inkIsRight;
    } table[] = {
        {"emblem", editor->emblemImage, 900, 1017,
         [] (juce::Colour c) { return c.getRed() == 0 && c.getGreen() == 0 && c.getBlue() == 0; }},
        {"wordmark", editor->wordmarkImage, 895, 232,
         [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        ASSERT_TRUE (row.image.isValid());
        EXPECT_EQ (row.image.getWidth(), row.width);
        EXPECT_EQ (row.image.getHeight(), row.height);

        int ink = 0, clear = 0, wrong = 0;
        for (int y = 0; y < row.height; y += 3)
            for (int x = 0; x < row.width; x += 3)
            {
                const auto c = row.image.getPixelAt (x, y);
                if (c.getAlpha() == 0)
                    ++clear;
                else if (c.getAlpha() == 255 && row.inkIsRight (c))
                    ++ink;
                else if (c.getAlpha() == 255)
                    ++wrong;
            }

        EXPECT_GT (ink, 1000) << "opaque ink";
        EXPECT_GT (clear, 1000) << "transparent ground";
        EXPECT_EQ (wrong, 0);
    }
}

TEST_F (EditorPaint, HeaderBoxesWithBothImages)
{
    useMarkerImages (true, true);
    const auto image = render();
    ASSERT_EQ (image.getBounds(), Rect (0, 0, 1000, 560));

    // Emblem box (32, 26, 38, 38): the 900 x 1017 image fits its height, 33.6 px wide, centred.
    const auto emblem = boundingBox (image, editor->titleArea, isMostlyRed);
    EXPECT_EQ (emblem.getY(), 26);
    EXPECT_EQ (emblem.getHeight(), 38);
    EXPECT_NEAR (emblem.getX(), 34, 1);
    EXPECT_NEAR (emblem.getRight(), 68, 1);

    // Wordmark box (78, 33, 200, 24): fits the height, 92.6 px wide, at the left.
    const auto wordmark = boundingBox (image, editor->titleArea, isMostlyBlue);
    EXPECT_EQ (wordmark.getX(), 78);
    EXPECT_EQ (wordmark.getY(), 33);
    EXPECT_EQ (wordmark.getHeight(), 24);
    EXPECT_NEAR (wordmark.getRight(), 171, 1);

    // Product name box (296, 26, 456, 38): "ZIREL" starts at its left and is centred in its height.
    const auto name = boundingBox (image, editor->titleArea, isAccentInk);
    EXPECT_GE (name.getX(), 296);
    EXPECT_LE (name.getX(), 299);
    EXPECT_LT (name.getRight(), 400);
    EXPECT_NEAR (name.getCentreY(), 26 + 19, 3);
    EXPECT_TRUE (boundingBox (image, {32, 26, 296 - 32, 38}, isAccentInk).isEmpty());
}

TEST_F (EditorPaint, ProductNameMovesLeftWithoutImages)
{
    const struct
    {
        const char* images;
        bool emblem, wordmark;
        int shift; // from the left edge of titleArea
    } table[] = {
        {"both", true, true, 296 - 32},
        {"no wordmark: 8 px right of the emblem box", true, false, 38 + 8},
        {"no emblem", false, true, 200 + 18},
    };

    useMarkerImages (false, false);
    const auto bare = nameStart (render());
    EXPECT_GE (bare, 32) << "with no images the name starts at the left edge of titleArea";
    EXPECT_LE (bare, 35);

    for (const auto& row : table)
    {
        useMarkerImages (row.emblem, row.wordmark);
        EXPECT_EQ (nameStart (render()) - bare, row.shift) << row.images;
    }
}

TEST_F (EditorPaint, FooterTextSitsInItsBoxOnTheLeftClearOfTheScrew)
{
    const auto image = render();
    const auto dim = OstranePalette::dimTextColour;
    const auto ground = image.getPixelAt (300, 558);

    // Pixels of the strip inked at least half way from the back plate towards the dim text colour,
    // outside the language switch, the corner resizer, the screws and the rails.
    const std::vector<Rect> others{
        editor->tooltips.langSwitch.getBounds(), {982, 542, 18, 18}, {12, 535, 13, 13}, {975, 535, 13, 13}};
    const auto isDimInk = [&] (juce::Colour c)
    { return c.getGreen() - ground.getGreen() > (dim.getGreen() - ground.getGreen()) / 2; };

    Rect ink;
    for (int y = 538; y < 560; ++y)
        for (int x = 8; x < 992; ++x)
            if (isDimInk (image.getPixelAt (x, y)) &&
                std::none_of (others.begin(), others.end(), [&] (Rect r) { return r.contains (x, y); }))
                ink = ink.isEmpty() ? Rect (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});

    ASSERT_FALSE (ink.isEmpty());
    EXPECT_TRUE (Rect (16, 541, 968, 16).contains (ink)) << ink.toString();
    EXPECT_GE (ink.getX(), 25 + 2) << "clear of the screw head";
    EXPECT_LE (ink.getX(), 33);
    EXPECT_LT (ink.getRight(), editor->tooltips.langSwitch.getX()) << "the address stays left of the switch";
}

TEST_F (EditorPaint, PanelsFollowTheStoredRectanglesAtEverySize)
{
    for (const auto& size : {Rect (0, 0, 1000, 560), Rect (0, 0, 900, 520), Rect (0, 0, 1700, 1000)})
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.getWidth(), size.getHeight());
        const auto image = render();
        ASSERT_EQ (image.getBounds(), size);

        // Just inside an accent panel the plate is tinted green; in the 8 px gap before it, not.
        for (const auto& panel : {editor->knobPanel, editor->outputPanel})
        {
            const auto y = panel.getCentreY();
            const auto inside = image.getPixelAt (panel.getX() + 4, y);
            const auto gap = image.getPixelAt (panel.getX() - 4, y);
            EXPECT_GE (inside.getGreen() - gap.getGreen(), 10) << panel.toString();
            EXPECT_LE (std::abs (inside.getRed() - gap.getRed()), 4) << panel.toString();
        }

        // The plain field panel is only a shade lighter than the gap beside it.
        const auto field = editor->fieldPanel;
        const auto inside = image.getPixelAt (field.getRight() - 4, field.getCentreY());
        const auto gap = image.getPixelAt (field.getRight() + 4, field.getCentreY());
        EXPECT_LE (std::abs ((inside.getGreen() - inside.getRed()) - (gap.getGreen() - gap.getRed())), 2);
    }
}

TEST_F (EditorPaint, OutputFaderFillsFromTheBottomOfItsTrackUpToTheCap)
{
    auto& fader = editor->outputSlider;

    // The track's centre column and the ends of the travel, in the editor's pixels.
    const auto column = fader.getX() + fader.getWidth() / 2;
    const auto bottom = fader.getY() + (int)fader.getPositionOfValue (fader.getMinimum());
    const auto top = fader.getY() + (int)fader.getPositionOfValue (fader.getMaximum());
    ASSERT_GT (bottom - top, 200);

    const auto fillIn = [&] (const juce::Image& image, int from, int to) {
        return ImageProbe::countPixels (image, {column, from, 1, juce::jmax (to - from, 0)}, isAccentInk);
    };

    for (const auto trimDb : {-24.0f, 0.0f, 12.0f})
    {
        SCOPED_TRACE (trimDb);
        setParameter (ParameterIds::outputTrim, trimDb);
        ASSERT_NEAR (fader.getValue(), trimDb, 1e-3);
        const auto image = render();

        // The cap with its shadow reaches about 13 px below its centre line and 6 px above it.
        const auto cap = fader.getY() + (int)fader.getPositionOfValue (trimDb);
        const auto fillBottom = bottom - 2;
        const auto fillTop = cap + 14;
        const auto rows = juce::jmax (fillBottom - fillTop, 0);

        // Up from the bottom of the track to the cap, accent in every row but the zero line's two.
        // At -24 dB the cap sits on the bottom end, so the whole track above it stays empty.
        EXPECT_GE (fillIn (image, fillTop, fillBottom), rows - 2);
        EXPECT_EQ (fillIn (image, top, cap - 8), 0) << "nothing above the cap";
    }
}
