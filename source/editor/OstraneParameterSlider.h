#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The slider of a knob and of the output fader. A screen reader reads its value as the number box
// shows it, with the parameter's unit ("14.0 ms"), and the keyboard moves it through the
// parameter: each key press is one change gesture, which a host records as automation.
class OstraneParameterSlider : public juce::Slider
{
public:
    // Steps of one key press, as fractions of the slider's travel, which is the parameter's
    // normalised range: the arrow keys move by the fine step, Page Up and Page Down by the coarse.
    static constexpr double fineStep = 0.01;
    static constexpr double coarseStep = 0.1;

    OstraneParameterSlider();
    ~OstraneParameterSlider() override;

    // The parameter the slider is attached to: its unit for the value text, its travel and
    // resolution for the key steps. It must outlive the slider.
    void setParameterScale (const juce::RangedAudioParameter* parameter);

    // What the number box shows, followed by the unit: "14.0 ms".
    juce::String getValueText();

    // The value a step of the given fraction of the travel leads to, snapped to the parameter's
    // resolution; a step too small to change the snapped value grows until it does, so every key
    // press moves at least one step of the parameter until the end of the range.
    double getSteppedValue (double travelStep);

    // Up and Right step up, Down and Left down, Page Up and Page Down by the coarse step, Home and
    // End go to the ends of the range. With a modifier key held, the key goes on to the host.
    bool keyPressed (const juce::KeyPress&) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Sets the value as one gesture, as a drag does; nothing when the value would stay.
    void moveTo (double newValue);

    const juce::RangedAudioParameter* scale = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneParameterSlider)
};
