/*
 * Calls the editor's timer callback by hand and checks what a single tick carries from the
 * processor to the widgets. The scope test feeds two identical rigs the same audio, reads one
 * directly and lets an editor drain the other, then compares frame by frame. The remaining tests
 * follow one pattern: set parameters or the processor's meter values, tick once, read the widget.
 * Nothing reaches the widgets before that tick, so the order of these steps matters.
 */
#include "EditorFixture.h"

#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
// The Spanish texts hold accented letters of two bytes each, which the plain juce::String
// constructor would not decode as UTF-8.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Bypassed, so the scope frames are the input, and every sample distinct, so each frame says
// where it came from.
void processRamp (ProcessorRig& rig, int numSamples)
{
    std::vector<float> left ((size_t)numSamples), right ((size_t)numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // Left rises from 0 towards 1 and right mirrors it below zero, so swapped channels show up
        // too. With 4400 samples, sample 2200 is 0.5 on the left and -0.5 on the right.
        left[(size_t)i] = (float)i / (float)numSamples;
        right[(size_t)i] = -(float)i / (float)numSamples;
    }
    rig.process (left, right);
}

// Empties the processor's scope queue, so a second call without new audio returns nothing.
std::vector<ScopeFrame> drain (OstraneZirelProcessor& processor)
{
    std::vector<ScopeFrame> frames;
    ScopeFrame batch[OstraneZirelProcessor::scopeReadMax];

    // A read of 0 frames ends the loop; a shorter last batch adds only its n frames.
    while (const auto n = processor.readScopeFrames (batch))
        frames.insert (frames.end(), batch, batch + n);

    return frames;
}

// Bypass is set before prepare, so no block is ever processed with the effect on, and two of these
// rigs start out alike.
struct BypassedRig : ProcessorRig
{
    BypassedRig()
    {
        set (ParameterIds::bypass, 1.0f);
        prepare();
    }
};
} // namespace

TEST (EditorRefresh, OneTickDrainsABacklogOf1100FramesInOrder)
{
    // Declared first so that it outlives the editor, which reads the language setting when it is
    // built.
    ScopedConfigFolder config;

    // A twin instance fed the same audio says which frames the scope holds.
    BypassedRig twin;
    processRamp (twin, 4400);
    const auto expected = drain (twin.processor);
    ASSERT_EQ (expected.size(), 1100u);

    // A second rig is needed because reading the scope consumes it: drained for the expected
    // values, it would leave the editor nothing.
    BypassedRig rig;
    processRamp (rig, 4400);
    OstraneZirelEditor editor (rig.processor);
    editor.timerCallback();

    // 512 + 512 + 76 frames went in; the field keeps the newest 700, oldest first.
    const auto& field = editor.stereoField;
    ASSERT_EQ (field.getHistoryCount(), ZirelStereoField::historyCapacity);
    for (int age = 0; age < field.getHistoryCount(); ++age)
    {
        const auto frame = field.getHistoryFrame (age);
        // 1100 - 700 = 400 frames have been dropped, so age 0 is frame 400 and age 699 is frame
        // 1099. Despite its name, age counts from the oldest.
        const auto& want = expected[(size_t)(400 + age)];
        ASSERT_EQ (frame.left, want.left) << age;
        ASSERT_EQ (frame.right, want.right) << age;
    }

    ScopeFrame rest[OstraneZirelProcessor::scopeReadMax];
    EXPECT_EQ (rig.processor.readScopeFrames (rest), 0) << "the backlog is gone after one tick";

    // With the host stopped the next tick finds nothing and keeps what the field shows.
    editor.timerCallback();
    // Index 699 is the newest frame; an empty tick must not push silence after it.
    EXPECT_EQ (field.getHistoryFrame (699).left, expected.back().left);
}

using EditorRefreshValues = EditorTest;

TEST_F (EditorRefreshValues, FieldValuesComeFromParametersAndMeters)
{
    const struct
    {
        float spread, offset, space, monoCheck, correlation, monoDrop;
    } table[] = {
        {80.0f, 12.5f, 40.0f, 1.0f, 0.35f, -2.5f},
        {0.0f, 0.0f, 100.0f, 0.0f, -0.6f, -9.75f},
    };

    // The rows differ in every column, so a value left over from the first row fails in the
    // second.
    for (const auto& row : table)
    {
        setParameter (ParameterIds::spread, row.spread);
        setParameter (ParameterIds::offset, row.offset);
        setParameter (ParameterIds::space, row.space);
        setParameter (ParameterIds::monoCheck, row.monoCheck);
        processor.correlation.store (row.correlation);
        processor.monoDropDb.store (row.monoDrop);

        editor->timerCallback();

        const auto& values = editor->stereoField.getValues();
        // Percentages reach the field as fractions: 80 becomes 0.8. The tolerance covers rounding
        // in the parameter's range conversion.
        EXPECT_NEAR (values.spread, row.spread * 0.01f, 1e-6f);
        EXPECT_NEAR (values.offsetMs, row.offset, 1e-6f);
        EXPECT_NEAR (values.space, row.space * 0.01f, 1e-6f);
        // Meter values pass from the atomics unchanged, so they are compared exactly.
        EXPECT_EQ (values.correlation, row.correlation);
        EXPECT_EQ (values.monoDropDb, row.monoDrop);
        EXPECT_EQ (values.monoCheckOn, row.monoCheck > 0.5f);
    }
}

TEST_F (EditorRefreshValues, MetersGetTheOutputPeak)
{
    EXPECT_EQ (editor->ladderMeter.levelDb, -100.0f);
    EXPECT_EQ (editor->vuArc.levelDb, -100.0f);

    // 2 dB must arrive unclamped, and the fall to -100 in one tick shows that levelDb holds the
    // raw peak, without smoothing.
    for (const auto level : {-7.25f, 2.0f, -100.0f})
    {
        processor.outputPeakDb.store (level);
        editor->timerCallback();
        EXPECT_EQ (editor->ladderMeter.levelDb, level);
        EXPECT_EQ (editor->vuArc.levelDb, level);
    }
}

TEST_F (EditorRefreshValues, ExplanationFollowsModeAndLanguageWithinOneTick)
{
    const auto englishNote =
        "\nWatch MONO: if the correlation drops below 0.2 the voice thins out when summed.";
    const auto spanishNote =
        utf8 ("\nCuidá MONO: si la correlación baja de 0.2 la voz se adelgaza al sumar.");

    const struct
    {
        int language;
        float mode;
        juce::String text;
    } table[] = {
        {0, 0.0f,
         juce::String (
             "STATIC: the detune is fixed. One copy stays flat and the other sharp, always the same.") +
             englishNote},
        {0, 1.0f,
         juce::String ("DRIFT: the detune floats around the pitch, like a tape double. DETUNE is the maximum "
                       "deviation.") +
             englishNote},
        {1, 0.0f,
         utf8 ("STATIC: la desafinación es fija. Una copia queda grave y la otra aguda, siempre lo mismo.") +
             spanishNote},
        {1, 1.0f,
         utf8 ("DRIFT: la desafinación va y viene alrededor del tono, como un doble de cinta. DETUNE es el "
               "desvío máximo.") +
             spanishNote},
    };

    HeadlessWindow window (*editor);
    EXPECT_EQ (editor->infoLabel.getText(), "") << "empty until the first tick";

    for (const auto& row : table)
    {
        SCOPED_TRACE (juce::String (row.language) + ", mode " + juce::String (row.mode));
        const auto before = editor->infoLabel.getText();
        setParameter (ParameterIds::mode, row.mode);

        // A click flips the language, so it is made only when the row needs the other one; that
        // happens once, at the third row.
        if (editor->tooltips.language != row.language)
            click (window, editor->tooltips.langSwitch);

        ASSERT_EQ (editor->tooltips.language, row.language);
        EXPECT_EQ (editor->infoLabel.getText(), before) << "the text follows at the next tick";

        editor->timerCallback();
        EXPECT_EQ (editor->infoLabel.getText(), row.text);
    }
}
