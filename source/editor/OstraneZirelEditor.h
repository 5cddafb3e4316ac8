#pragma once

#include "editor/OstraneParameterSlider.h"
#include "editor/OstranePillButton.h"
#include "editor/OstraneTooltips.h"
#include "plugin/OstraneZirelProcessor.h"
#include "ui/OstraneLadderMeter.h"
#include "ui/OstraneLookAndFeel.h"
#include "ui/OstraneVuArc.h"
#include "ui/ZirelStereoField.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

// The plug-in window: a header with the maker's marks, the meters and bypass, the stereo field,
// the knob panel with the detune modes, the output panel and the footer's language switch.
// Every 33 ms its timer carries the audio thread's measurements and the parameters into the
// displays and the explanation text.
//
// Every control and display tells a screen reader its name, its tip and its value in the current
// language. The keyboard walks the controls in reading order; a mouse click never takes the
// keyboard focus, so the host keeps its keys until the keyboard itself comes to the window.
class OstraneZirelEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    // One rotary control: slider, caption above it and its parameter binding, destroyed in
    // reverse so the attachment goes before its slider.
    struct Knob
    {
        OstraneParameterSlider slider;
        juce::Label label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    explicit OstraneZirelEditor (OstraneZirelProcessor&);
    ~OstraneZirelEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Space presses the focused button, as Return does.
    bool keyPressed (const juce::KeyPress&) override;

    // The screen reader walks readingOrder; Tab and Shift+Tab walk its controls.
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    // Members are declared in construction order; destruction runs in reverse, so attachments die
    // before their controls and every component before the look-and-feel. They are public so tests
    // can inspect the window; only the editor changes them.
    OstraneZirelProcessor& processorRef;
    OstraneLookAndFeel lookAndFeel;

    juce::Image wordmarkImage;
    juce::Image emblemImage;

    // Stored by resized for paint.
    juce::Rectangle<int> headerArea, fieldPanel, knobPanel, outputPanel, titleArea;

    ZirelStereoField stereoField;
    Knob detuneKnob, delayKnob, offsetKnob, spreadKnob, mixKnob, lowCutKnob, highCutKnob, spaceKnob;
    OstranePillButton staticButton{"STATIC"};
    OstranePillButton driftButton{"DRIFT"};
    OstranePillButton monoButton{"MONO CHECK"};
    juce::Label modeTitle;
    juce::Label infoLabel;
    juce::Label outputTitle;
    OstraneParameterSlider outputSlider;
    juce::ToggleButton bypassButton;
    OstraneLadderMeter ladderMeter;
    OstraneVuArc vuArc;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outputAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> monoAttachment;

    OstraneTooltips tooltips;

private:
    // The knobs in grid order: row 0 left to right, then row 1.
    std::array<Knob*, 8> knobsInOrder() noexcept;

    // Header, stereo field, knobs row by row, the mode row with its explanation, the output panel
    // and the footer's language switch.
    std::vector<juce::Component*> readingOrder();

    void setUpModeButton (OstranePillButton& button, float modeValue);
    void setUpAccessibleTexts();
    void setUpKeyboardAccess();
    void layoutKnob (Knob& knob, juce::Rectangle<int> cell);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneZirelEditor)
};
