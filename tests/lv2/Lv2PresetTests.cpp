/*
 * Runs the command-line renderer as a child process and compares what it prints with the names and
 * values in factoryPresets. One test matches each preset's URI with its label; the other applies
 * each preset by URI, decodes the state printed after the run and compares every parameter. Both
 * build the URI with presetUri, which therefore has to agree with the bundle.
 */
#include "Lv2ScratchTest.h"
#include "plugin/FactoryPresets.h"
#include "support/ChildCommand.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

// The factory bank as LV2 presets in the built bundle, found and applied by lilv as LV2 hosts do.
namespace
{
const juce::String pluginUri{ZIREL_LV2_URI};

// A name such as "Warm Voice" becomes the fragment warm-voice; characters other than capitals and
// spaces stay as they are.
juce::String presetUri (const FactoryPreset& preset)
{
    return pluginUri + "/presets#" + juce::String (preset.name).toLowerCase().replaceCharacter (' ', '-');
}

using Lv2Presets = Lv2ScratchTest;
} // namespace

TEST_F (Lv2Presets, EveryPresetIsListedByLilvForThePlugin)
{
    const auto list = runCommand ({LV2_FILE_RENDER_EXE, "--list-presets", pluginUri});
    ASSERT_EQ (list.exitCode, 0) << list.output;

    // Other presets (the plug-in's own program) may be listed as well.
    std::map<juce::String, juce::String> labels;
    juce::StringArray lines;
    lines.addLines (list.output.trimEnd());
    // A URI holds no space, so the first one ends it and the label may contain more.
    for (const auto& line : lines)
        labels[line.upToFirstOccurrenceOf (" ", false, false)] =
            line.fromFirstOccurrenceOf (" ", false, false);

    for (const auto& preset : factoryPresets)
    {
        const auto found = labels.find (presetUri (preset));
        ASSERT_NE (found, labels.end()) << preset.name << "\n" << list.output;
        EXPECT_EQ (found->second, preset.name);
    }
}

TEST_F (Lv2Presets, AppliedThroughLilvStateTheySetExactlyTheTableValues)
{
    // The trailing space makes the whole key match and leaves only the value behind it.
    const auto stateKey = pluginUri + ":StateString ";
    const auto viaLv2 = folder.getChildFile ("lv2.wav");

    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        const auto run = runCommand ({LV2_FILE_RENDER_EXE, "--preset", presetUri (preset), "--print-state",
                                      "-i", ZIREL_DEMO_VOICE, "-o", viaLv2.getFullPathName(), pluginUri});
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // What the plug-in saves after the run: its state block in JUCE's Base64 form.
        juce::StringArray lines;
        lines.addLines (run.output);
        juce::String encoded;
        for (const auto& l : lines)
            if (l.startsWith (stateKey))
                encoded = l.fromFirstOccurrenceOf (stateKey, false, false);
        juce::MemoryBlock block;
        ASSERT_TRUE (block.fromBase64Encoding (encoded)) << run.output;

        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
        ASSERT_NE (xml, nullptr);
        std::map<juce::String, float> values;
        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = (float)param->getDoubleAttribute ("value");
        // Catches missing and extra parameters; the loop then relies on preset.values having the
        // order of parameterTable.
        ASSERT_EQ (values.size(), numParameters);
        for (size_t i = 0; i < numParameters; ++i)
            EXPECT_EQ (values[parameterTable[i].id], preset.values[i]) << parameterTable[i].id;
    }
}
