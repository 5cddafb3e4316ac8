/*
 * Reads the editor as a screen reader would and checks the role, title, description, value and
 * checked state it reports. A helper gathers these from a component's JUCE accessibility handler;
 * the tests set parameters or meters, run timerCallback so that the displays take them up, and
 * compare the texts. The fixture puts the editor in a window, which must exist before handlers are
 * asked for. One test builds a processor and editor of its own and feeds it audio, so its meter
 * values come from processing instead of being stored by hand.
 */
#include "EditorFixture.h"

#include "feed/BypassedRig.h"

#include <gtest/gtest.h>

#include <vector>

using namespace editortest;

namespace
{
// The plain char pointer constructor of juce::String expects ASCII, so texts with accents have to
// be decoded explicitly.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// What a screen reader learns about a component, read through its JUCE accessibility handler.
struct Spoken
{
    juce::AccessibilityRole role = juce::AccessibilityRole::unspecified;
    juce::String title, description, value;
    bool checked = false;
};

// A missing handler is recorded as a failure and answered with an empty result, so a loop over
// many components goes on to the next one instead of dereferencing null.
Spoken speak (juce::Component& component)
{
    auto* handler = component.getAccessibilityHandler();

    if (handler == nullptr)
    {
        ADD_FAILURE() << "no accessibility handler";
        return {};
    }

    Spoken spoken;
    spoken.role = handler->getRole();
    spoken.title = handler->getTitle();
    spoken.description = handler->getDescription();
    spoken.checked = handler->getCurrentState().isChecked();

    // Not every handler has a value interface; without one the value stays empty.
    if (auto* value = handler->getValueInterface())
        spoken.value = value->getCurrentValueAsString();

    return spoken;
}

// The editor in a window, as a screen reader finds it.
class EditorAccessibility : public EditorTest
{
protected:
    // The window the handlers need; created after the test has chosen the language.
    void show() { window = std::make_unique<HeadlessWindow> (*editor); }

    void reopen()
    {
        window.reset();
        // The window is closed first because it was built on the old editor, which this assignment
        // destroys. The new editor is constructed before the old one goes, so for a moment two of
        // them share the processor.
        editor = std::make_unique<OstraneZirelEditor> (processor);
        show();
    }

    // Titles of the window's elements in the order a screen reader walks them.
    std::vector<juce::String> walkTitles()
    {
        std::vector<juce::String> titles;

        // Without a handler the list stays empty, and the comparison with the expected titles
        // fails instead of the test crashing.
        if (auto* handler = editor->getAccessibilityHandler())
            for (auto* child : handler->getChildren())
                titles.push_back (child->getTitle());

        return titles;
    }

    std::unique_ptr<HeadlessWindow> window;
};

using Role = juce::AccessibilityRole;
} // namespace

TEST_F (EditorAccessibility, EveryControlAndDisplayAnswersInBothLanguages)
{
    // Values away from the defaults, and meters as the audio thread leaves them.
    setParameter (ParameterIds::mode, 0.0f);
    setParameter (ParameterIds::outputTrim, 6.0f);
    setParameter (ParameterIds::monoCheck, 1.0f);
    setParameter (ParameterIds::highCut, 12345.0f);
    // The meters are stored straight into the processor, so the expected texts can be literals:
    // -7.4 has to appear as "output -7.4 dB".
    processor.correlation.store (0.98f);
    processor.monoDropDb.store (-0.1f);
    processor.outputPeakDb.store (-7.4f);

    const struct Row
    {
        const char* name;
        // The rows refer to components of the current editor, so the table may be used only until
        // reopen replaces it. The checks after that go through the editor pointer again.
        juce::Component& component;
        Role role;
        juce::String englishTitle, spanishTitle;
        // A mode button's value names the selected mode, so the STATIC and DRIFT rows both expect
        // "STATIC", and the checked flag tells which of the two is on.
        juce::String englishValue, spanishValue;
        bool checked;
    } table[] = {
        {"detune", editor->detuneKnob.slider, Role::slider, "DETUNE", "DETUNE", "10.0 cents", "10.0 cents",
         false},
        {"delay", editor->delayKnob.slider, Role::slider, "DELAY", "DELAY", "14.0 ms", "14.0 ms", false},
        {"offset", editor->offsetKnob.slider, Role::slider, "OFFSET", "OFFSET", "4.0 ms", "4.0 ms", false},
        {"spread", editor->spreadKnob.slider, Role::slider, "SPREAD", "SPREAD", "55.0 %", "55.0 %", false},
        {"mix", editor->mixKnob.slider, Role::slider, "MIX", "MIX", "50.0 %", "50.0 %", false},
        {"low cut", editor->lowCutKnob.slider, Role::slider, "LOW CUT", "LOW CUT", "150 Hz", "150 Hz", false},
        {"high cut", editor->highCutKnob.slider, Role::slider, "HIGH CUT", "HIGH CUT", "12345 Hz", "12345 Hz",
         false},
        {"space", editor->spaceKnob.slider, Role::slider, "SPACE", "SPACE", "20.0 %", "20.0 %", false},
        {"static", editor->staticButton, Role::radioButton, "STATIC", "STATIC", "STATIC", "STATIC", true},
        {"drift", editor->driftButton, Role::radioButton, "DRIFT", "DRIFT", "STATIC", "STATIC", false},
        {"mono check", editor->monoButton, Role::toggleButton, "MONO CHECK", "MONO CHECK", "On", "On", true},
        {"output", editor->outputSlider, Role::slider, "OUTPUT", "OUTPUT", "6.0 dB", "6.0 dB", false},
        {"bypass", editor->bypassButton, Role::toggleButton, "BYPASS", "BYPASS", "Off", "Off", false},
        {"language", editor->tooltips.langSwitch, Role::button, "EN / ES", "EN / ES", "English",
         utf8 ("Español"), false},
        {"stereo field", editor->stereoField, Role::image, "Stereo field", utf8 ("Campo estéreo"),
         "correlation +0.98, mono sum -0.1 dB, MONO CHECK",
         utf8 ("correlación +0.98, suma mono -0.1 dB, MONO CHECK"), false},
        {"VU arc", editor->vuArc, Role::progressBar, "VU meter", utf8 ("Vúmetro"), "output -7.4 dB",
         "salida -7.4 dB", false},
        {"ladder meter", editor->ladderMeter, Role::progressBar, "Level meter", "Medidor de nivel",
         "output -7.4 dB", "salida -7.4 dB", false},
    };

    // A control's description is its tip, which the tooltip tests hold to its two texts; the
    // displays without a tip have none.
    const auto expectRow = [] (const Row& row, bool spanish)
    {
        SCOPED_TRACE (juce::String (row.name) + (spanish ? " in Spanish" : " in English"));
        const auto spoken = speak (row.component);
        // The cast gives null for a component that offers no tooltip. Such a row must have an
        // empty description, while a tooltip client must have a text that equals its tip.
        auto* tipClient = dynamic_cast<juce::TooltipClient*> (&row.component);

        EXPECT_EQ (spoken.role, row.role);
        EXPECT_EQ (spoken.title, spanish ? row.spanishTitle : row.englishTitle);
        EXPECT_EQ (spoken.value, spanish ? row.spanishValue : row.englishValue);
        EXPECT_EQ (spoken.checked, row.checked);
        EXPECT_EQ (spoken.description, tipClient != nullptr ? tipClient->getTooltip() : juce::String());
        EXPECT_EQ (spoken.description.isNotEmpty(), tipClient != nullptr);
    };

    show();
    // The tick is run by hand, so the stored meters and parameters reach the displays without
    // waiting for a timer.
    editor->timerCallback();
    std::vector<juce::String> englishDescriptions;

    for (const auto& row : table)
    {
        expectRow (row, false);
        // Kept in table order, so index i belongs to the same row in the Spanish pass.
        englishDescriptions.push_back (speak (row.component).description);
    }

    // A flip changes every text at once, with no layout or timer tick in between.
    editor->tooltips.langSwitch.onClick();

    for (size_t i = 0; i < std::size (table); ++i)
    {
        expectRow (table[i], true);

        // Displays without a tip have an empty description in both languages, so no difference can
        // be asked of them.
        if (englishDescriptions[i].isNotEmpty())
        {
            EXPECT_NE (speak (table[i].component).description, englishDescriptions[i]) << table[i].name;
        }
    }

    // A window opened afterwards starts in Spanish.
    reopen();
    editor->timerCallback();
    // Index 1 is Spanish. The test stops here if the choice was not kept, since the Spanish texts
    // below depend on it.
    ASSERT_EQ (editor->tooltips.language, 1);
    EXPECT_EQ (speak (editor->vuArc).title, utf8 ("Vúmetro"));
    EXPECT_EQ (speak (editor->stereoField).value, utf8 ("correlación +0.98, suma mono -0.1 dB, MONO CHECK"));
    EXPECT_EQ (speak (editor->tooltips.langSwitch).value, utf8 ("Español"));
    EXPECT_EQ (speak (editor->monoButton).description, editor->monoButton.getTooltip());
}

TEST_F (EditorAccessibility, ModeButtonsTellWhichModeIsSelected)
{
    show();

    // The order makes each button turn on and off again, and it ends on DRIFT so that the press
    // below really has to change the mode to STATIC.
    for (const auto mode : {1.0f, 0.0f, 1.0f})
    {
        setParameter (ParameterIds::mode, mode);
        editor->timerCallback();

        const auto selected = mode == 0.0f ? "STATIC" : "DRIFT";
        SCOPED_TRACE (selected);
        EXPECT_EQ (speak (editor->staticButton).checked, mode == 0.0f);
        EXPECT_EQ (speak (editor->driftButton).checked, mode == 1.0f);
        EXPECT_EQ (speak (editor->staticButton).value, selected);
        EXPECT_EQ (speak (editor->driftButton).value, selected);
    }

    // Selecting a mode from the screen reader sets it as a click does.
    auto* staticHandler = editor->staticButton.getAccessibilityHandler();
    ASSERT_NE (staticHandler, nullptr);
    ASSERT_TRUE (staticHandler->getActions().invoke (juce::AccessibilityActionType::press));
    // A click triggered through JUCE may arrive as a posted message, so the queue is emptied
    // before the parameter is read.
    dispatchPendingMessages();
    EXPECT_EQ (raw (ParameterIds::mode), 0.0f);
}

TEST (EditorAccessibilityFeed, DisplaysFollowTheMetersFedByTheAudioThread)
{
    // Declared first, so it is in place before the rig and the editor are built and is destroyed
    // last, after the window, the editor and the processor.
    ScopedConfigFolder config;

    // The scope and meters see the input of a bypassed instance: a voice in both channels, then
    // the same voice with one channel inverted, which sums to nothing in mono.
    BypassedRig rig;
    OstraneZirelEditor fedEditor (rig.processor);
    HeadlessWindow fedWindow (fedEditor);

    const struct
    {
        const char* feed;
        float rightGain;
        // Says whether the stereo field has to add "(low)" to its text, as it must for the
        // inverted voice.
        bool low;
    } table[] = {
        {"in phase", 1.0f, false},
        {"inverted", -1.0f, true},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.feed);
        auto left = makeVoiceSignal (4096, rig.sampleRate);
        auto right = left;
        for (auto& sample : right)
            sample *= row.rightGain;

        // Taken before any audio of this row runs. The text must still be the same after
        // processing, which shows that the display changes at the tick and not when the meters are
        // written.
        const auto before = speak (fedEditor.vuArc).value;
        rig.process (left, right);
        EXPECT_EQ (speak (fedEditor.vuArc).value, before) << "the text follows the meters at the next tick";

        fedEditor.timerCallback();
        const auto peak = rig.processor.outputPeakDb.load();
        // Guards the comparisons below: without a real level, matching texts would say little
        // about the path from audio to display.
        ASSERT_GT (peak, -30.0f) << "the voice reached the meters";

        const auto level = "output " + juce::String ((double)peak, 1) + " dB";
        EXPECT_EQ (speak (fedEditor.vuArc).value, level);
        EXPECT_EQ (speak (fedEditor.ladderMeter).value, level);

        // Beginning, middle and end are checked apart, so the place of "(low)" is left open. The
        // expected numbers come from the field's own formatting functions, which makes this a
        // check of the meter values reaching the text rather than of their format.
        const auto field = speak (fedEditor.stereoField).value;
        EXPECT_TRUE (field.startsWith ("correlation " +
                                       ZirelStereoField::correlationText (rig.processor.correlation.load())))
            << field;
        EXPECT_EQ (field.contains ("(low)"), row.low) << field;
        EXPECT_TRUE (field.endsWith (
            ", mono sum " + ZirelStereoField::monoDropText (rig.processor.monoDropDb.load()) + " dB"))
            << field;
    }
}

TEST_F (EditorAccessibility, TheScreenReaderWalksTheWindowInReadingOrder)
{
    show();
    editor->timerCallback();

    // The whole list is compared, so a missing, extra or swapped element fails. The info label's
    // title is taken from the label itself because its text is not fixed here.
    const std::vector<juce::String> expected{"VU meter",    "Stereo field",
                                             "DETUNE",      "DELAY",
                                             "OFFSET",      "SPREAD",
                                             "MIX",         "LOW CUT",
                                             "HIGH CUT",    "SPACE",
                                             "STATIC",      "DRIFT",
                                             "MONO CHECK",  editor->infoLabel.getText(),
                                             "Level meter", "OUTPUT",
                                             "BYPASS",      "EN / ES"};

    EXPECT_EQ (walkTitles(), expected);
    EXPECT_EQ (speak (*editor).title, "Ostrane Zirel");

    // The focus mark is drawn by a component of its own, which the walk leaves out.
    const auto children = editor->getNumChildComponents();
    editor->detuneKnob.slider.grabKeyboardFocus();
    dispatchPendingMessages();
    // Proves that the focus mark was really added; otherwise the second walk could match simply
    // because nothing had changed.
    ASSERT_EQ (editor->getNumChildComponents(), children + 1) << "the focus mark";
    EXPECT_EQ (walkTitles(), expected);
}
