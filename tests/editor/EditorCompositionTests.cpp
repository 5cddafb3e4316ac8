/*
 * Checks how the editor is put together: the look of its controls, the two-way link between
 * controls and parameters, the mode buttons that follow the timer, and the size limits. The tests
 * share a fixture that owns a processor and an editor built on it, so a test moves one side, a
 * control or a parameter, and reads the other. The knob table feeds both the styling test and the
 * slider test, which adds the output slider to it. Tests that click open a headless window first,
 * because a click is delivered through the window's peer.
 */
#include "EditorFixture.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
class EditorComposition : public EditorTest
{
protected:
    // Every parameter's raw value, in layout order.
    std::vector<float> allRawValues() const
    {
        // The values are read afresh on each call, so the results from before and after a change
        // can be compared entry by entry; index p stands for parameterTable[p] in both.
        std::vector<float> values;
        for (const auto& entry : parameterTable)
            values.push_back (raw (entry.id));
        return values;
    }

    // Ties a knob to the caption and parameter it should have. The reference points into the
    // current editor, so a row must not be used once that editor is destroyed.
    struct KnobRow
    {
        OstraneZirelEditor::Knob& knob;
        const char* caption;
        const char* parameterId;
        float value; // a plain value on the parameter's step grid, away from its default
    };

    std::vector<KnobRow> knobTable()
    {
        auto& e = *editor;
        return {
            {e.detuneKnob, "DETUNE", ParameterIds::detune, 23.4f},
            {e.delayKnob, "DELAY", ParameterIds::delay, 31.5f},
            {e.offsetKnob, "OFFSET", ParameterIds::offset, 17.2f},
            {e.spreadKnob, "SPREAD", ParameterIds::spread, 12.5f},
            {e.mixKnob, "MIX", ParameterIds::mix, 88.0f},
            {e.lowCutKnob, "LOW CUT", ParameterIds::lowCut, 420.0f},
            {e.highCutKnob, "HIGH CUT", ParameterIds::highCut, 3300.0f},
            {e.spaceKnob, "SPACE", ParameterIds::space, 71.3f},
        };
    }
};
} // namespace

TEST_F (EditorComposition, KnobsAreStyledAndCaptioned)
{
    for (const auto& row : knobTable())
    {
        SCOPED_TRACE (row.caption);
        const auto& slider = row.knob.slider;
        const auto& label = row.knob.label;

        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (slider.isTextBoxEditable());
        EXPECT_EQ (slider.getTextBoxHeight(), 16);
        EXPECT_EQ (label.getText(), row.caption);
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
        // findColour falls back to the look and feel when the label has no colour of its own, so
        // this pins the resulting colour and not the place where it is set.
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff7a87a3));
        // isVisible reads the component's own flag and not whether it is on screen, so it can hold
        // here without a window.
        EXPECT_TRUE (slider.isVisible() && label.isVisible());
        EXPECT_EQ (slider.getParentComponent(), editor.get());
    }

    const struct
    {
        juce::Label& label;
        const char* text;
        juce::Justification justification;
        juce::Colour colour;
    } labels[] = {
        {editor->modeTitle, "[ DETUNE MODE ]", juce::Justification::centredLeft, juce::Colour (0xffc9d2e0)},
        {editor->outputTitle, "[ OUTPUT ]", juce::Justification::centred, juce::Colour (0xffc9d2e0)},
        {editor->infoLabel, "", juce::Justification::topLeft, juce::Colour (0xff7a87a3)},
    };

    for (const auto& row : labels)
    {
        EXPECT_EQ (row.label.getText(), row.text);
        EXPECT_EQ (row.label.getJustificationType(), row.justification) << row.text;
        EXPECT_EQ (row.label.findColour (juce::Label::textColourId), row.colour) << row.text;
    }

    EXPECT_EQ (editor->outputSlider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (editor->outputSlider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (editor->outputSlider.getTextBoxWidth(), 56);
    EXPECT_EQ (editor->outputSlider.getTextBoxHeight(), 18);
    EXPECT_EQ (editor->staticButton.getButtonText(), "STATIC");
    EXPECT_EQ (editor->driftButton.getButtonText(), "DRIFT");
    EXPECT_EQ (editor->monoButton.getButtonText(), "MONO CHECK");
    EXPECT_EQ (editor->bypassButton.getButtonText(), "");
    // A component without its own look and feel takes its parent's, so comparing addresses accepts
    // both an inherited and a directly set one, as long as it is the editor's object.
    EXPECT_EQ (&editor->detuneKnob.slider.getLookAndFeel(), &editor->lookAndFeel);
    EXPECT_EQ (&editor->tooltips.langSwitch.getLookAndFeel(), &editor->lookAndFeel);
    EXPECT_TRUE (editor->tooltips.langSwitch.isVisible());
}

// Comparing the full set of parameters after each move catches a slider that is bound to a wrong
// or a second parameter, not just one that is bound to none.
TEST_F (EditorComposition, EverySliderMovesOnlyItsOwnParameterAndFollowsIt)
{
    struct SliderRow
    {
        const char* name;
        juce::Slider& slider;
        const char* parameterId;
        float value;
    };

    std::vector<SliderRow> rows;
    for (const auto& knob : knobTable())
        rows.push_back ({knob.caption, knob.knob.slider, knob.parameterId, knob.value});
    rows.push_back ({"OUTPUT", editor->outputSlider, ParameterIds::outputTrim, -7.5f});

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Taken before the slider moves. Just the row's own entry is replaced below, so the other
        // entries demand that their parameters stay as they were.
        auto expected = allRawValues();
        float defaultValue = 0.0f;

        for (size_t p = 0; p < parameterTable.size(); ++p)
        {
            // The juce::String makes this a comparison of text; row.parameterId is a plain const
            // char*, and two pointers would be compared by address.
            if (juce::String (parameterTable[p].id) == row.parameterId)
            {
                expected[p] = row.value;
                defaultValue = parameterTable[p].defaultValue;
            }
        }

        // The synchronous notification runs the slider's listeners before setValue returns, so the
        // parameter already holds the new value when it is read on the next line.
        row.slider.setValue (row.value, juce::sendNotificationSync);
        const auto after = allRawValues();

        for (size_t p = 0; p < parameterTable.size(); ++p)
            EXPECT_NEAR (after[p], expected[p], 1e-3f) << parameterTable[p].id;

        // And back: the host moves the parameter and the slider follows at once.
        setParameter (row.parameterId, defaultValue);
        // Going back to the default also clears the way for the next row: DETUNE goes to 23.4 and
        // back before DELAY is moved to 31.5.
        EXPECT_NEAR (row.slider.getValue(), defaultValue, 1e-3);
    }
}

TEST_F (EditorComposition, MonoAndBypassButtonsAreBoundBothWays)
{
    HeadlessWindow window (*editor);

    EXPECT_FALSE (editor->monoButton.getToggleState());
    click (window, editor->monoButton);
    EXPECT_TRUE (editor->monoButton.getToggleState()) << "the button toggles itself";
    EXPECT_EQ (raw (ParameterIds::monoCheck), 1.0f);
    click (window, editor->monoButton);
    EXPECT_FALSE (editor->monoButton.getToggleState());
    EXPECT_EQ (raw (ParameterIds::monoCheck), 0.0f);

    // Host automation lights the button at once, without a timer tick.
    setParameter (ParameterIds::monoCheck, 1.0f);
    EXPECT_TRUE (editor->monoButton.getToggleState());

    click (window, editor->bypassButton);
    EXPECT_EQ (raw (ParameterIds::bypass), 1.0f);
    // Bypass was switched on by the click above, so this covers the opposite direction to the mono
    // button: the host turns a lit button off.
    setParameter (ParameterIds::bypass, 0.0f);
    EXPECT_FALSE (editor->bypassButton.getToggleState());
}

// The mode buttons differ from the mono and bypass buttons: a click writes the parameter at once,
// but the lit state waits for timerCallback, which derives it from the parameter.
TEST_F (EditorComposition, ModeButtonsSetModeAndAreLitOnlyByTheTimer)
{
    HeadlessWindow window (*editor);
    // This first tick brings the buttons in line with the parameter. The rows below build on each
    // other from this Drift state, hence the ASSERTs that stop the test if it does not hold.
    editor->timerCallback();
    ASSERT_EQ (raw (ParameterIds::mode), 1.0f) << "Drift is the default";
    ASSERT_TRUE (editor->driftButton.getToggleState());

    const struct
    {
        const char* action;
        OstranePillButton* button;
        // Read just for rows without a button; the -1 in the click rows is never sent to the
        // parameter.
        float hostMode;
        float expectedMode;
    } table[] = {
        {"click STATIC", &editor->staticButton, -1.0f, 0.0f},
        {"click STATIC again", &editor->staticButton, -1.0f, 0.0f},
        {"click DRIFT", &editor->driftButton, -1.0f, 1.0f},
        {"host sets Static", nullptr, 0.0f, 0.0f},
        {"host sets Drift", nullptr, 1.0f, 1.0f},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.action);
        // Remembered per row, since the lit state before the tick is the one the previous row
        // left. In the first row Static is dark and Drift lit; after the click the mode is 0 but
        // both stay so, and the tick then swaps them.
        const auto staticBefore = editor->staticButton.getToggleState();
        const auto driftBefore = editor->driftButton.getToggleState();

        if (row.button != nullptr)
            click (window, *row.button);
        else
            setParameter (ParameterIds::mode, row.hostMode);

        EXPECT_EQ (raw (ParameterIds::mode), row.expectedMode);
        EXPECT_EQ (editor->staticButton.getToggleState(), staticBefore) << "unchanged until the tick";
        EXPECT_EQ (editor->driftButton.getToggleState(), driftBefore) << "unchanged until the tick";

        // Calling the tick by hand keeps the test independent of real time and marks the exact
        // point where the buttons may change.
        editor->timerCallback();
        EXPECT_EQ (editor->staticButton.getToggleState(), row.expectedMode == 0.0f);
        EXPECT_EQ (editor->driftButton.getToggleState(), row.expectedMode == 1.0f);
    }
}

TEST_F (EditorComposition, AttachmentsStartFromTheCurrentParameters)
{
    // The old editor goes first, so it cannot take part in the changes below. Assigning the new
    // one directly would build it while the old one still existed.
    editor.reset();
    setParameter (ParameterIds::detune, 33.3f);
    setParameter (ParameterIds::outputTrim, -12.0f);
    setParameter (ParameterIds::monoCheck, 1.0f);
    setParameter (ParameterIds::bypass, 1.0f);

    editor = std::make_unique<OstraneZirelEditor> (processor);
    // Neither a tick nor a parameter change happens after construction, so these values must have
    // been picked up while the editor was being built.
    EXPECT_NEAR (editor->detuneKnob.slider.getValue(), 33.3, 1e-3);
    EXPECT_NEAR (editor->outputSlider.getValue(), -12.0, 1e-3);
    EXPECT_TRUE (editor->monoButton.getToggleState());
    EXPECT_TRUE (editor->bypassButton.getToggleState());
}

TEST_F (EditorComposition, WindowSizeAndResizeLimits)
{
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 560);
    EXPECT_TRUE (editor->isResizable());

    auto* constrainer = editor->getConstrainer();
    // An ASSERT, because the lines below dereference the pointer.
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 900);
    EXPECT_EQ (constrainer->getMinimumHeight(), 520);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1700);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1000);
    // Zero means that no ratio is enforced, so width and height are limited separately. The last
    // row of the table needs this: 2000 x 500 is cut to 1700 in width and raised to 520 in height.
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 0.0);

    const struct
    {
        int width, height, expectedWidth, expectedHeight;
    } table[] = {
        {2400, 1400, 1700, 1000}, {300, 200, 900, 520}, {1234, 777, 1234, 777}, {2000, 500, 1700, 520}};

    for (const auto& row : table)
    {
        // This call applies the constrainer's limits; a plain setBounds would take the size as
        // given.
        editor->setBoundsConstrained ({0, 0, row.width, row.height});
        EXPECT_EQ (editor->getWidth(), row.expectedWidth) << row.width << " x " << row.height;
        EXPECT_EQ (editor->getHeight(), row.expectedHeight) << row.width << " x " << row.height;
    }

    // The corner resizer sits in the bottom-right corner, 18 px square.
    juce::ResizableCornerComponent* corner = nullptr;
    // The resizer is recognised by its type among the editor's children, so the search does not
    // depend on the order in which they were added.
    for (auto* child : editor->getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
            corner = c;

    ASSERT_NE (corner, nullptr);
    // The last row left the editor at 1700 x 520, so the expected square starts at 1682, 502. This
    // also shows that the corner moves along when the editor is resized.
    EXPECT_EQ (corner->getBounds(),
               juce::Rectangle<int> (editor->getWidth() - 18, editor->getHeight() - 18, 18, 18));
}
