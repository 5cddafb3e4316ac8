#include "EditorScreenChecks.h"

#include "support/ImageProbe.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
bool isLightInk (juce::Colour c)
{
    return c.getBrightness() > 0.45f;
}
} // namespace

namespace EditorScreenChecks
{
bool isAccentInk (juce::Colour c)
{
    return c.getGreen() > 140 && c.getGreen() > c.getRed() + 50;
}

bool savePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

void expectWholeEditor (const juce::Image& image)
{
    ASSERT_EQ (image.getWidth(), editorWidth);
    ASSERT_EQ (image.getHeight(), editorHeight);

    // Not blank: many colours, and the plate is dark.
    std::set<juce::uint32> colours;
    for (int y = 0; y < editorHeight; y += 2)
        for (int x = 0; x < editorWidth; x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    EXPECT_GT (colours.size(), 200u);
    EXPECT_LT (image.getPixelAt (500, 2).getBrightness(), 0.25f);

    // Panels: just inside the knob and output panels the plate is tinted, in the gap before them not.
    for (const auto x : {418, 866})
    {
        const auto inside = image.getPixelAt (x + 4, 300);
        const auto gap = image.getPixelAt (x - 4, 300);
        EXPECT_GE (inside.getGreen() - gap.getGreen(), 10) << "panel at x = " << x;
    }

    // Text: the product name in the accent, the knob captions, the explanation the timer wrote.
    EXPECT_GT (ImageProbe::countPixels (image, {296, 26, 456, 38}, isAccentInk), 30) << "ZIREL";
    EXPECT_GT (ImageProbe::countPixels (image, {430, 92, 101, 16}, isLightInk), 10) << "DETUNE caption";
    EXPECT_GT (ImageProbe::countPixels (image, {428, 427, 420, 97}, isLightInk), 100) << "explanation text";

    // The meters follow the audio: the ladder shows lit segments.
    EXPECT_GT (ImageProbe::countPixels (image, {876, 90, 16, 414}, isAccentInk), 200) << "ladder meter";
}

juce::AudioProcessorParameter* raiseOutputTrim (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == "873633987")
            {
                parameter->setValueNotifyingHost ((6.0f + 24.0f) / 36.0f);
                return parameter;
            }
    return nullptr;
}

void expectFaderFilledToRaisedTrim (const juce::Image& image)
{
    // The track (centre column 930, travel from y 474 up to 102) is filled from the bottom up to the
    // cap at y 164 for +6 dB, apart from the zero line, and empty above the cap.
    EXPECT_GT (ImageProbe::countPixels (image, {930, 180, 1, 292}, isAccentInk), 285) << "fader fill";
    EXPECT_EQ (ImageProbe::countPixels (image, {930, 104, 1, 52}, isAccentInk), 0) << "track above the cap";
}
} // namespace EditorScreenChecks
