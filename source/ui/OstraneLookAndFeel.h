#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/OstranePalette.h"

// The product's accent hue, in the order the look-and-feel takes it.
struct AccentTheme
{
    juce::Colour accent;
    juce::Colour accentDark;
    juce::Colour accentMid;
};

// The instrument-panel look of every standard control of the editor, with the two embedded fonts.
class OstraneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit OstraneLookAndFeel (const AccentTheme& theme);
    ~OstraneLookAndFeel() override;

    // Process-wide, so the displays can read the accent without holding a look-and-feel; every
    // construction overwrites them with its theme.
    inline static juce::Colour accentColour;
    inline static juce::Colour accentDarkColour;
    inline static juce::Colour accentMidColour;

    // VT323 at the given height: header, pill buttons, language switch and stereo field.
    juce::Font getDisplayFont (float height) const;

    // The display font of the OstraneLookAndFeel in effect for a component, or the framework's
    // default font at that height when another look-and-feel is in effect.
    static juce::Font getDisplayFontFor (const juce::Component&, float height);

    // The record light's alpha at a given time, for the toggle's caption light.
    static float getRecordLightAlpha (bool isOn, double milliseconds);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // The mark around the control that has the keyboard focus: a rounded accent frame with a soft
    // glow, focusMarkMargin px outside the control, drawn over its neighbours without taking clicks.
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;
    static void drawFocusMark (juce::Graphics&, juce::Rectangle<float> bounds);
    static constexpr int focusMarkMargin = 3;

private:
    juce::Font getRegularFont (float height) const;

    juce::Typeface::Ptr regularTypeface;
    juce::Typeface::Ptr displayTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneLookAndFeel)
};
