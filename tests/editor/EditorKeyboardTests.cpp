/*
 * Drives the editor from the keyboard through a headless window and checks where the focus goes,
 * what each key does to a parameter, what the host hears of it and how the focus mark is drawn.
 * Keys enter through the window's peer, and the answer says whether the window used the key or
 * left it to the host. One list of controls in Tab order serves both the walk test and the focus
 * mark test. Posted messages have to be dispatched before a result that depends on them, such as a
 * button click, can be read.
 */
#include "EditorFixture.h"

#include "support/ImageProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editortest;

namespace
{
// What the host is told about one parameter: change gestures and new values, in order.
class HostRecorder : public juce::AudioProcessorListener
{
public:
    // The processor keeps a plain pointer to its listener, so the destructor has to take it out
    // again and the processor must outlive the recorder.
    HostRecorder (juce::AudioProcessor& processorToWatch, int parameterIndex)
        : processor (processorToWatch), watched (parameterIndex)
    {
        processor.addListener (this);
    }

    ~HostRecorder() override { processor.removeListener (this); }

    // Successive changes are folded into one entry, so begin, change, change, end is recorded as
    // begin, change, end. A change after an end is recorded again, which exposes a value sent
    // outside its gesture.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (index == watched && (events.empty() || events.back() != "change"))
            events.push_back ("change");
    }

    // The listener interface requires this method; changes that concern the processor as a whole
    // are not part of the record.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == watched)
            events.push_back ("begin");
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == watched)
            events.push_back ("end");
    }

    std::vector<std::string> events;

private:
    juce::AudioProcessor& processor;
    const int watched;
};

// The focus mark's light line; the captions' dim text and the accent are darker in red or blue.
bool isMarkInk (juce::Colour c)
{
    // All three channels must exceed 170. The caption colour 0xff7a87a3 is 122, 135, 163 and
    // fails, but the title colour 0xffc9d2e0 is 201, 210, 224 and passes, so title text inside a
    // measured ring would count as mark.
    return c.getRed() > 170 && c.getGreen() > 170 && c.getBlue() > 170;
}

class EditorKeyboard : public EditorTest
{
protected:
    // JUCE keeps one focused component for the whole process; null means that no component has the
    // keyboard.
    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    // The controls in the order Tab visits them.
    std::vector<juce::Component*> tabOrder()
    {
        // Fourteen controls: eight knobs, three buttons, the output slider, bypass and the
        // language switch. A control added to the Tab order needs its place here, or the walk goes
        // out of step from there on.
        auto& e = *editor;
        return {&e.detuneKnob.slider, &e.delayKnob.slider,   &e.offsetKnob.slider,  &e.spreadKnob.slider,
                &e.mixKnob.slider,    &e.lowCutKnob.slider,  &e.highCutKnob.slider, &e.spaceKnob.slider,
                &e.staticButton,      &e.driftButton,        &e.monoButton,         &e.outputSlider,
                &e.bypassButton,      &e.tooltips.langSwitch};
    }

    // Pixels of the mark's line in the ring just outside a control, where its focus mark goes.
    int markPixels (const juce::Image& image, juce::Component& control)
    {
        // getBounds is relative to the parent while the image is in editor coordinates, so the two
        // agree for controls that sit directly in the editor.
        const auto inner = control.getBounds();
        const auto outer = inner.expanded (OstraneLookAndFeel::focusMarkMargin);
        // Subtracting the inner area removes the control's own bright pixels, such as light text:
        // 500 in the outer area and 120 inside leave 380 for the ring.
        return ImageProbe::countPixels (image, outer, isMarkInk) -
               ImageProbe::countPixels (image, inner, isMarkInk);
    }

    // A scale of 1 gives one pixel per layout unit, so component bounds can be used on the image
    // without conversion.
    juce::Image render() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // What the window does when the host gives it the keyboard focus.
    void handKeyboardToWindow() { window.getPeer()->handleFocusGain(); }

    // As a member of the derived class the window is built after the fixture's editor and
    // destroyed before it, so it never refers to an editor that is gone.
    HeadlessWindow window{*editor};
};
} // namespace

TEST_F (EditorKeyboard, TabWalksEveryControlOnceInReadingOrder)
{
    const auto order = tabOrder();
    const juce::KeyPress tab (juce::KeyPress::tabKey);
    const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

    handKeyboardToWindow();
    ASSERT_EQ (focused(), order.front()) << "the first control takes the keyboard";

    // With 14 controls, i = 14 gives index 0, so the last Tab must come back to the first control.
    for (size_t i = 1; i <= order.size(); ++i)
    {
        ASSERT_TRUE (press (window, tab));
        EXPECT_EQ (focused(), order[i % order.size()]) << "Tab " << i << " (after the last it wraps around)";
    }

    // The forward walk ended on the first control, so the first Shift+Tab goes to index 13, the
    // last control, and the fourteenth returns to index 0.
    for (size_t i = 1; i <= order.size(); ++i)
    {
        ASSERT_TRUE (press (window, shiftTab));
        EXPECT_EQ (focused(), order[(order.size() - i) % order.size()]) << "Shift+Tab " << i;
    }
}

// Each row sets a start value, sends one key to the focused slider and then checks the parameter,
// the slider and the host's record. On the skewed detune range equal travel is worth more cents
// higher up: from 10.0, page up adds 4.7 but page down takes off 4.1. For the output, page down
// moves 3.6; a tenth of that is 0.36, which rounds to the 0.4 expected of a single step.
TEST_F (EditorKeyboard, KeysStepAFocusedSliderThroughItsParameterAsOneGestureEach)
{
    using Key = juce::KeyPress;

    const struct
    {
        const char* name;
        OstraneParameterSlider& slider;
        const char* parameterId;
        float start;
        int key;
        float expected;
    } table[] = {
        // Steps of 1 % and 10 % of the knob's travel, on its skewed range, snapped to 0.1 cents.
        {"detune up", editor->detuneKnob.slider, ParameterIds::detune, 10.0f, Key::upKey, 10.4f},
        {"detune down", editor->detuneKnob.slider, ParameterIds::detune, 10.0f, Key::downKey, 9.6f},
        {"detune page up", editor->detuneKnob.slider, ParameterIds::detune, 10.0f, Key::pageUpKey, 14.7f},
        {"detune page down", editor->detuneKnob.slider, ParameterIds::detune, 10.0f, Key::pageDownKey, 5.9f},
        {"detune home", editor->detuneKnob.slider, ParameterIds::detune, 10.0f, Key::homeKey, 0.0f},
        {"detune end", editor->detuneKnob.slider, ParameterIds::detune, 10.0f, Key::endKey, 50.0f},
        {"mix right", editor->mixKnob.slider, ParameterIds::mix, 50.0f, Key::rightKey, 51.0f},
        {"mix left", editor->mixKnob.slider, ParameterIds::mix, 50.0f, Key::leftKey, 49.0f},
        // 1 % of the travel is 0.2 Hz at the bottom of the high cut, below its 1 Hz resolution: the
        // step grows until the value moves.
        {"high cut up from the bottom", editor->highCutKnob.slider, ParameterIds::highCut, 2000.0f,
         Key::upKey, 2001.0f},
        {"output up", editor->outputSlider, ParameterIds::outputTrim, 0.0f, Key::upKey, 0.4f},
        {"output page down", editor->outputSlider, ParameterIds::outputTrim, 0.0f, Key::pageDownKey, -3.6f},
        // At the end of the range the key is used up and nothing reaches the host.
        {"high cut up at the top", editor->highCutKnob.slider, ParameterIds::highCut, 20000.0f, Key::upKey,
         20000.0f},
        {"output end at the top", editor->outputSlider, ParameterIds::outputTrim, 12.0f, Key::endKey, 12.0f},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        setParameter (row.parameterId, row.start);
        row.slider.grabKeyboardFocus();
        ASSERT_EQ (focused(), &row.slider);

        // Created after the start value is set, so the setup is not recorded, and destroyed at the
        // end of the row, so each row starts with an empty record.
        HostRecorder host (processor, processor.apvts.getParameter (row.parameterId)->getParameterIndex());
        EXPECT_TRUE (press (window, Key (row.key)));

        EXPECT_NEAR (raw (row.parameterId), row.expected, 1e-3f);
        EXPECT_NEAR (row.slider.getValue(), row.expected, 1e-3);

        const std::vector<std::string> oneGesture{"begin", "change", "end"};
        // Where the start and expected values are equal, as with 20000 at the top of the high cut,
        // even an empty gesture would fail: the record must hold nothing at all.
        EXPECT_EQ (host.events, row.expected != row.start ? oneGesture : std::vector<std::string>());
    }
}

TEST_F (EditorKeyboard, KeysTheEditorDoesNotUseGoOnToTheHost)
{
    // 10.0 lies away from both ends of the range, so a key taken for a plain Up would show as 10.4
    // and not be hidden by a limit.
    setParameter (ParameterIds::detune, 10.0f);
    editor->detuneKnob.slider.grabKeyboardFocus();

    const juce::KeyPress unused[] = {
        {juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0},
        {juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0},
        {juce::KeyPress::spaceKey, {}, ' '}, // Space on a knob: the host's play key
        {'a', {}, 'a'},
    };

    // Both checks are needed: a key could be reported as unused and still have moved the knob.
    for (const auto& key : unused)
    {
        EXPECT_FALSE (press (window, key)) << key.getTextDescription();
        EXPECT_EQ (raw (ParameterIds::detune), 10.0f) << key.getTextDescription();
    }
}

TEST_F (EditorKeyboard, SpacePressesTheFocusedButton)
{
    const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');
    // The STATIC row needs a mode it can change, from 1 to 0; starting in Static, the press would
    // show no effect.
    setParameter (ParameterIds::mode, 1.0f);

    const struct
    {
        const char* name;
        juce::Button& button;
        // A function rather than a value, because the state is read once before and once after the
        // press.
        std::function<float()> state;
        float before, after;
    } table[] = {
        {"mono check", editor->monoButton, [this] { return raw (ParameterIds::monoCheck); }, 0.0f, 1.0f},
        {"mono check again", editor->monoButton, [this] { return raw (ParameterIds::monoCheck); }, 1.0f,
         0.0f},
        {"static", editor->staticButton, [this] { return raw (ParameterIds::mode); }, 1.0f, 0.0f},
        {"bypass", editor->bypassButton, [this] { return raw (ParameterIds::bypass); }, 0.0f, 1.0f},
        {"language", editor->tooltips.langSwitch, [this] { return (float)editor->tooltips.language; }, 0.0f,
         1.0f},
    };

    // The rows run in order on one editor: the second mono check row expects the 1 that the first
    // one left behind.
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        row.button.grabKeyboardFocus();
        ASSERT_EQ (focused(), &row.button);
        EXPECT_EQ (row.state(), row.before);

        EXPECT_TRUE (press (window, space));
        // A button pressed from the keyboard posts its click as a message, so without this the
        // state would still be the old one.
        dispatchPendingMessages();
        EXPECT_EQ (row.state(), row.after);
    }
}

// No control is given the focus beforehand, so a focused component after a click could only have
// got it from that click. The list mixes controls with passive parts such as a caption and the
// editor itself.
TEST_F (EditorKeyboard, AMouseClickLeavesTheKeyboardWithTheHost)
{
    juce::Component* const clicked[] = {
        &editor->monoButton,  &editor->staticButton, &editor->bypassButton,     &editor->detuneKnob.slider,
        &editor->stereoField, &editor->vuArc,        &editor->detuneKnob.label, editor.get()};

    for (auto* target : clicked)
    {
        // The click goes to the centre of the target through the window, so for the editor itself
        // it lands on whatever component lies in the middle.
        click (window, *target);
        dispatchPendingMessages();
        EXPECT_EQ (focused(), nullptr) << target->getTitle() << " " << target->getName();
    }
}

TEST_F (EditorKeyboard, TheFocusedControlAloneShowsTheMark)
{
    const auto order = tabOrder();
    // Rendered before the window gets the keyboard, to show that the rings hold no bright pixels
    // of their own which could later pass for a mark.
    const auto atRest = render();

    for (auto* control : order)
        EXPECT_EQ (markPixels (atRest, *control), 0) << "no mark without focus";

    handKeyboardToWindow();

    // Control i has the focus in round i: the window gives it to the first control, and the Tab at
    // the end of each round moves it on.
    for (size_t i = 0; i < order.size(); ++i)
    {
        dispatchPendingMessages();
        const auto image = render();
        auto* control = order[i];
        // The mark runs outside the control, so a full line is at least about this long. For a
        // control of 60 x 80 the perimeter is 280 and more than 210 pixels are required, which
        // leaves room for softened corners but not for a missing long side.
        const auto perimeter = 2 * (control->getWidth() + control->getHeight());

        EXPECT_GT (markPixels (image, *control), perimeter * 3 / 4) << "a line all round control " << i;

        for (auto* other : order)
        {
            if (other != control)
            {
                // Not zero, because the ring of a close neighbour may overlap the focused
                // control's mark. With 300 mark pixels, another ring must stay below 75.
                EXPECT_LT (markPixels (image, *other), markPixels (image, *control) / 4) << "control " << i;
            }
        }

        press (window, juce::KeyPress (juce::KeyPress::tabKey));
    }

    // When the window loses the keyboard, the mark goes with it.
    juce::Component::unfocusAllComponents();
    dispatchPendingMessages();
    const auto afterwards = render();

    // Every control is checked again, since the last Tab wrapped round and the mark was on the
    // first control, not the last.
    for (auto* control : order)
        EXPECT_EQ (markPixels (afterwards, *control), 0);
}
