/*
 * Checks factory presets against the table they come from, by rendering the same input in two ways
 * and comparing the files byte for byte. setArguments turns a set of values into --set options,
 * which gives a second route to the sound that --preset should produce. Further tests cover single
 * values changed on top of a preset, the printed list, refused command lines, and the level and
 * stereo correlation of a rendered voice.
 */
#include "RenderFixture.h"
#include "plugin/FactoryPresets.h"

#include <cmath>

// zirel-render's factory presets: named, complete settings that --set can still adjust.
namespace
{
// Each value as a user would type it, in another form than the renderer uses for presets.
juce::StringArray setArguments (const std::array<float, numParameters>& values)
{
    juce::StringArray arguments;
    // Values and table entries are matched by position alone, so both must keep the same order.
    for (size_t i = 0; i < numParameters; ++i)
    {
        const auto& entry = parameterTable[i];
        // A continuous value gets its unit appended, a choice is given by name with the value as
        // an index into modeChoices, and the remaining kind becomes a whole number such as 0 or 1.
        const auto text = entry.kind == ParameterKind::continuous ? juce::String (values[i]) + entry.label
                          : entry.kind == ParameterKind::choice
                              ? juce::String (modeChoices[(size_t)values[i]])
                              : juce::String ((int)values[i]);
        arguments.addArray ({"--set", juce::String (entry.id) + "=" + text});
    }
    return arguments;
}
} // namespace

using RenderPreset = RenderFixture;

TEST_F (RenderPreset, RendersBitIdenticallyToItsValuesGivenWithSet)
{
    const auto input = writeTone ("in.wav", 1, 44100.0, 0.3);
    const auto viaPreset = folder.getChildFile ("preset.wav");
    const auto viaSet = folder.getChildFile ("set.wav");

    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        const auto name = juce::String (preset.name).toUpperCase(); // names match in any letter case
        auto a = render ({input.getFullPathName(), viaPreset.getFullPathName(), "--float", "--preset", name});
        ASSERT_EQ (a.exitCode, 0) << a.output;

        auto arguments = setArguments (preset.values);
        arguments.addArray ({input.getFullPathName(), viaSet.getFullPathName(), "--float"});
        auto b = render (arguments);
        ASSERT_EQ (b.exitCode, 0) << b.output;

        // Both files are overwritten in each pass, so the comparison belongs to the current
        // preset. Any difference in header or samples fails it.
        EXPECT_TRUE (viaPreset.hasIdenticalContentTo (viaSet));
    }
}

TEST_F (RenderPreset, SetAdjustsSingleValuesOfThePreset)
{
    const auto input = writeTone ("in.wav", 2, 48000.0, 0.3);
    const auto& preset = factoryPresets[1];
    auto adjusted = preset.values;
    adjusted[detuneIndex] = 33.0f;
    // The mode is 0 or 1, so this picks the other one whichever the preset holds. The change is
    // then certain to be a real one.
    adjusted[modeIndex] = 1.0f - adjusted[modeIndex];

    const auto plain = folder.getChildFile ("plain.wav");
    const auto withSet = folder.getChildFile ("with-set.wav");
    const auto expected = folder.getChildFile ("expected.wav");

    // --set wins wherever it stands on the line.
    ASSERT_EQ (render ({input.getFullPathName(), plain.getFullPathName(), "--preset", preset.name}).exitCode,
               0);
    // One --set stands before --preset and the other after it, so a renderer that applied options
    // in the order given would lose the detune value to the preset.
    const auto run =
        render ({"--set", "detune=33", input.getFullPathName(), withSet.getFullPathName(), "--preset",
                 preset.name, "--set", juce::String ("mode=") + modeChoices[(size_t)adjusted[modeIndex]]});
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The expected file uses no preset: all values, adjusted or not, are given one by one.
    auto arguments = setArguments (adjusted);
    arguments.addArray ({input.getFullPathName(), expected.getFullPathName()});
    ASSERT_EQ (render (arguments).exitCode, 0);

    EXPECT_TRUE (withSet.hasIdenticalContentTo (expected));
    // Without this, the test would also pass if neither setting had an effect on the output.
    EXPECT_FALSE (withSet.hasIdenticalContentTo (plain));
}

TEST_F (RenderPreset, ListsThePresetsAndRefusesUnknownNamesWithTheList)
{
    const auto list = render ({"--list-presets"});
    EXPECT_EQ (list.exitCode, 0);
    juce::StringArray lines;
    // The final line break is trimmed first, so that the count below holds one line per preset and
    // no empty one.
    lines.addLines (list.output.trimEnd());
    ASSERT_EQ (lines.size(), (int)factoryPresets.size()) << list.output;
    for (size_t i = 0; i < factoryPresets.size(); ++i)
    {
        EXPECT_TRUE (lines[(int)i].startsWith (factoryPresets[i].name)) << lines[(int)i];
        EXPECT_TRUE (lines[(int)i].endsWith (factoryPresets[i].purpose)) << lines[(int)i];
    }

    const auto input = writeTone ("in.wav", 1, 44100.0, 0.1);
    const auto output = folder.getChildFile ("out.wav");
    const auto state = folder.getChildFile ("some.state");
    // The state file exists, so the refusal below cannot be put down to a missing file.
    ASSERT_TRUE (state.replaceWithText ("VC2!"));

    // "Tight" is only the start of a preset's name, which shows that names must match in full.
    // "tight double" is a valid name in another letter case, so there the objection is to the
    // combination with --state.
    const struct
    {
        const char* name;
        juce::StringArray arguments;
        const char* message;
    } refusals[]{
        {"unknown name",
         {"--preset", "Tight", input.getFullPathName(), output.getFullPathName()},
         "no factory preset is called \"Tight\"; the presets are: Tight Double, Wide Pop Double"},
        {"no name",
         {input.getFullPathName(), output.getFullPathName(), "--preset"},
         "--preset needs a value"},
        {"with a state",
         {"--state", state.getFullPathName(), "--preset", "tight double", input.getFullPathName(),
          output.getFullPathName()},
         "--preset and --state both set every parameter; give one of them"},
    };

    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.name);
        const auto run = render (refusal.arguments);
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.output.contains (refusal.message)) << run.output;
        // The output was never created in this test, so its absence shows that a refused run
        // writes nothing there.
        EXPECT_FALSE (output.exists());
    }

    // The list in the refusal names every preset.
    const auto miss = render ({"--preset", "nothing", input.getFullPathName(), output.getFullPathName()});
    for (const auto& preset : factoryPresets)
        EXPECT_TRUE (miss.output.contains (preset.name)) << preset.name;
}

TEST_F (RenderPreset, EveryPresetKeepsTheDemoVoiceCorrelatedAndUnclipped)
{
    const auto output = folder.getChildFile ("voice.wav");

    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        const auto run = render (
            {ZIREL_DEMO_VOICE, output.getFullPathName(), "--float", "--quiet", "--preset", preset.name});
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto audio = readAudio (output);
        ASSERT_EQ (audio.channels.size(), 2u);
        auto peak = 0.0f;
        // Sums for the correlation lr / sqrt(ll * rr), which is 1 for identical channels, 0 for
        // unrelated ones and -1 for opposite ones. Doubles keep small products from being lost as
        // the totals grow.
        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (int i = 0; i < audio.numFrames(); ++i)
        {
            const auto l = audio.channels[0][(size_t)i], r = audio.channels[1][(size_t)i];
            peak = std::max ({peak, std::abs (l), std::abs (r)});
            lr += (double)l * r;
            ll += (double)l * l;
            rr += (double)r * r;
        }

        // The editor warns below a correlation of 0.2.
        EXPECT_GE (lr / std::sqrt (ll * rr), 0.2);
        // Float files can hold samples beyond full scale, so an output that is too loud shows up
        // here as a peak of 1 or more.
        EXPECT_LT (peak, 1.0f);
        EXPECT_GT (peak, 0.05f); // not silent
    }
}
