#pragma once

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/ScopeFrame.h"
#include "ui/FieldValues.h"

// The output's stereo image in three stacked views: a goniometer of the latest scope frames, a diagram
// of the voice and its two copies, and the correlation bar with the mono-sum read-out.
class ZirelStereoField : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int historyCapacity = 700;

    // The vertical bands of the three views. The views are stacked from the bottom up, so a short
    // component loses the goniometer first, then the voices view.
    struct Layout
    {
        float contentWidth = 0.0f;
        float gonioHeight = 0.0f; // from y = 10
        float midTop = 0.0f;
        float midHeight = 0.0f;
        float bottomTop = 0.0f;
        float bottomHeight = 0.0f;
    };

    // Horizontal positions of the voices diagram.
    struct StageGeometry
    {
        float left = 0.0f;
        float right = 0.0f;
        float centre = 0.0f;
        float leftCopy = 0.0f;
        float rightCopy = 0.0f;
    };

    ZirelStereoField();

    // Appends frames oldest first; only the last historyCapacity of them are kept. Does not repaint.
    void pushFrames (const ScopeFrame* frames, int count);

    // Replaces the display values. Does not repaint.
    void setValues (const FieldValues& newValues);

    const FieldValues& getValues() const noexcept { return values; }
    int getHistoryCount() const noexcept { return historyCount; }

    // A stored frame by age: 0 is the oldest, getHistoryCount() - 1 the newest.
    ScopeFrame getHistoryFrame (int age) const noexcept;

    void paint (juce::Graphics&) override;

    static Layout layoutFor (int width, int height) noexcept;
    static StageGeometry stageFor (int width, float spread) noexcept;

    // Where a frame lands in the goniometer's unit circle: x is the side (right positive), y the mid
    // (up positive). Points beyond the circle are pulled onto it.
    static juce::Point<float> plotPosition (ScopeFrame frame) noexcept;

    // Newer points are drawn more opaque: 0.06 for the oldest up to 0.61 for the newest.
    static float pointAlpha (int age, int count) noexcept;

    static bool isLowCorrelation (float correlation) noexcept;
    static juce::String captionText (float offsetMs);
    static juce::String readOutText (const FieldValues& values);

    // The two numbers of the read-out as it prints them: "+0.87" (clamped to ±1) and "-0.3".
    static juce::String correlationText (float correlation);
    static juce::String monoDropText (float monoDropDb);

    // What a screen reader reads as the display's value; called only when one reads it.
    std::function<juce::String()> describeValue;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void paintGoniometer (juce::Graphics&, const Layout&) const;
    void paintVoices (juce::Graphics&, const Layout&) const;
    void paintCorrelation (juce::Graphics&, const Layout&) const;

    std::array<ScopeFrame, historyCapacity> history{};
    int historyCount = 0;
    int historyWrite = 0;
    FieldValues values;

    // Built when the values change, so a paint does not format numbers.
    juce::String caption;
    juce::String readOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZirelStereoField)
};
