/*
 * Draws into an in-memory ARGB image and examines the result pixel by pixel. renderComponent goes
 * through render, and countNear combines countPixels with difference, so clipping and colour
 * distance are each defined in one place.
 */
#include "ImageProbe.h"

#include <cstdlib>

namespace ImageProbe
{
juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw,
                    juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

juce::Image renderComponent (juce::Component& component, juce::Colour background)
{
    // The true makes JUCE ignore the component's own alpha level, so a faded component is painted
    // at full strength.
    return render (
        component.getWidth(), component.getHeight(),
        [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); }, background);
}

int difference (juce::Colour a, juce::Colour b)
{
    // For (10, 20, 30) and (12, 15, 30), both opaque, the channel differences are 2, 5, 0 and 0,
    // so the result is 5.
    return juce::jmax (
        std::abs ((int)a.getRed() - (int)b.getRed()), std::abs ((int)a.getGreen() - (int)b.getGreen()),
        std::abs ((int)a.getBlue() - (int)b.getBlue()), std::abs ((int)a.getAlpha() - (int)b.getAlpha()));
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                 const std::function<bool (juce::Colour)>& test)
{
    // An area wholly outside the image becomes empty and counts 0. Right and bottom are exclusive
    // in the loops below.
    const auto clipped = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++count;

    return count;
}

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    return countPixels (image, area, [&] (juce::Colour c) { return difference (c, colour) <= tolerance; });
}

void save (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream appends to an existing file, so the old image has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace ImageProbe
