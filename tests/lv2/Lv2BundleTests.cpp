/*
 * Checks the built LV2 bundle from outside, by running command-line tools on it and reading their
 * output. The Turtle files are validated in copies, intact and with deliberate faults, against the
 * installed LV2 schemas. Lilv's tools must then list, describe and classify the plug-in, and
 * finally the same audio is rendered through the LV2 and the VST3 and compared sample by sample.
 * Copies, links and rendered files go to the scratch folder, so the bundle itself is only read.
 */
#include "Lv2ScratchTest.h"
#include "support/ChildCommand.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

// The LV2 bundle from the build, checked with Debian's LV2 tools and run through lilv.
namespace
{
const juce::File bundle{ZIREL_LV2_BUNDLE};
const juce::String pluginUri{ZIREL_LV2_URI};

// Returns one vector of float samples per channel and sets the rate. A file no registered format
// can read gives an empty list and leaves the rate as it was, so callers check the channel count
// before indexing.
std::vector<std::vector<float>> readAudio (const juce::File& file, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};

    sampleRate = reader->sampleRate;
    std::vector<std::vector<float>> channels (reader->numChannels,
                                              std::vector<float> ((size_t)reader->lengthInSamples));
    std::vector<float*> pointers;
    for (auto& c : channels)
        pointers.push_back (c.data());
    reader->read (pointers.data(), (int)pointers.size(), 0, (int)reader->lengthInSamples);
    return channels;
}

// LV2's own vocabularies as Debian's lv2-dev ships them. Other plug-ins installed under
// /usr/lib/lv2 carry Turtle of their own that is theirs to get right.
juce::StringArray lv2Schemas()
{
    juce::StringArray schemas;
    for (const auto& line :
         juce::StringArray::fromLines (runCommand ({"dpkg-query", "-L", "lv2-dev"}).output))
        if (line.endsWith (".ttl"))
            schemas.add (line);
    return schemas;
}

// The schemas go on the same command line as the files under test, because the validator judges a
// term by the definitions it has been given.
CommandRun validate (const juce::Array<juce::File>& turtle)
{
    juce::StringArray command{"sord_validate"};
    command.addArray (lv2Schemas());
    for (const auto& file : turtle)
        command.add (file.getFullPathName());
    return runCommand (command);
}

using Lv2Bundle = Lv2ScratchTest;
} // namespace

TEST_F (Lv2Bundle, TurtlePassesSordValidateAgainstTheLv2Schemas)
{
    // Without the package the query lists no .ttl paths. Stopping here reports that cause once,
    // where otherwise the cases below would fail for want of definitions.
    ASSERT_GT (lv2Schemas().size(), 50) << "lv2-dev is not installed";

    // The bundle as built passes; a copy with one statement broken as each kind of fault the
    // validator knows must fail, or a pass proves nothing.
    struct Case
    {
        const char* what;
        const char* file;
        const char* statement;
        const char* brokenAs;
    };
    // Each broken case changes one statement in one file, so a failure points to a single kind of
    // fault. The statements carry their tabs and punctuation because they are matched as exact
    // text.
    const Case cases[]{
        {"as built", "", "", ""},
        {"a port property on a parameter", "dsp.ttl", "\trdfs:range atom:Float ;\n",
         "\trdfs:range atom:Float ;\n\tlv2:portProperty lv2:toggled ;\n"},
        {"a property no vocabulary defines", "dsp.ttl", "\tlv2:minorVersion ", "\tlv2:minorVersoin "},
        {"a literal of the wrong type", "dsp.ttl", "\t\tlv2:index 0 ;", "\t\tlv2:index \"first\" ;"},
        {"a class no vocabulary defines", "manifest.ttl", "\ta lv2:Plugin ;", "\ta lv2:Plugn ;"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto copy = folder.getChildFile ("bundle.lv2");
        // Starting from an empty folder keeps one case's fault out of the next.
        ASSERT_TRUE (copy.deleteRecursively() && copy.createDirectory());

        const auto ours = bundle.findChildFiles (juce::File::findFiles, false, "*.ttl");
        // All .ttl files found are validated, but a file missing from the bundle would simply not
        // be found, so these four are asked for by name.
        for (const auto* name : {"manifest.ttl", "dsp.ttl", "ui.ttl", "presets.ttl"})
            ASSERT_TRUE (bundle.getChildFile (name).existsAsFile()) << name;
        juce::Array<juce::File> copies;
        for (const auto& file : ours)
        {
            auto text = file.loadFileAsString();
            if (file.getFileName() == c.file)
            {
                // If the generated text changes, the replacement would do nothing and the case
                // would test an intact file.
                ASSERT_TRUE (text.contains (c.statement)) << "the statement to break is gone";
                text = text.replaceFirstOccurrenceOf (c.statement, c.brokenAs);
            }
            copies.add (copy.getChildFile (file.getFileName()));
            ASSERT_TRUE (copies.getLast().replaceWithText (text, false, false, "\n"));
        }

        const auto run = validate (copies);
        // A case that names a file is a broken one. The exit code and the printed summary must
        // both agree with that.
        const bool broken = *c.file != 0;
        EXPECT_EQ (run.exitCode == 0, !broken) << run.output;
        EXPECT_EQ (run.output.contains ("Found 0 errors"), !broken) << run.output;
    }
}

TEST_F (Lv2Bundle, ListedAndDescribedByLilv)
{
    const auto list = runCommand ({"lv2ls"});
    EXPECT_EQ (list.exitCode, 0);
    // The whole output is compared, so the tool must find this plug-in and no other.
    EXPECT_EQ (list.output.trim(), pluginUri);

    const auto info = runCommand ({"lv2info", pluginUri});
    EXPECT_EQ (info.exitCode, 0) << info.output;
    for (const auto* expected :
         {"Name:              Ostrane Zirel", "Author:            Ostrane",
          "Author Homepage:   https://ostrane.example", "Symbol:      audio_in_1", "Symbol:      audio_in_2",
          "Symbol:      audio_out_1", "Symbol:      audio_out_2"})
        EXPECT_TRUE (info.output.contains (expected)) << expected << "\n" << info.output;

    // An empty e-mail address would read as the bundle's own file.
    EXPECT_FALSE (info.output.contains ("Author Email")) << info.output;
}

TEST_F (Lv2Bundle, FiledAsAChorusPluginBesideLv2sSchemas)
{
    // Hosts load LV2's vocabularies too, where doap:Project (which the plug-in also is) is a class
    // whose first label is "Prijekt": lilv must still file the plug-in by its LV2 class.
    const auto path = folder.getChildFile ("lv2-path");
    ASSERT_TRUE (path.createDirectory());
    juce::Array<juce::File> bundles{bundle};
    // Several schema files can share one folder, and linking the same name twice would fail below,
    // so each folder is taken once.
    for (const auto& schema : lv2Schemas())
        bundles.addIfNotAlreadyThere (juce::File (schema).getParentDirectory());
    for (const auto& b : bundles)
        ASSERT_TRUE (b.createSymbolicLink (path.getChildFile (b.getFileName()), false));

    // Going through env sets the search path for this one command and leaves the test process's
    // own environment alone.
    const auto info = runCommand ({"env", "LV2_PATH=" + path.getFullPathName(), "lv2info", pluginUri});
    EXPECT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Class:             Chorus Plugin\n")) << info.output;
}

TEST_F (Lv2Bundle, RunsAtDefaultsLikeTheVst3ThroughZirelRender)
{
    // The demo voice (mono), and a stereo signal at another rate.
    const auto stereo = folder.getChildFile ("stereo.wav");
    {
        juce::AudioBuffer<float> buffer (2, 48000);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Left and right differ, so a render that swapped or merged the channels would not
            // match the other.
            buffer.setSample (0, i, 0.4f * (float)std::sin (0.031 * i) * (float)std::sin (0.0007 * i));
            buffer.setSample (1, i, 0.3f * (float)std::sin (0.047 * i + 1.0));
        }
        auto stream = std::make_unique<juce::FileOutputStream> (stereo);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        // A writer that was created owns the stream, so the unique_ptr must let go or it would be
        // deleted twice. Had creation failed, the pointer would still own it. The writer is
        // destroyed at the end of this block, which completes the file before the renderers open
        // it.
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    }

    for (const auto& input : {juce::File (ZIREL_DEMO_VOICE), stereo})
    {
        SCOPED_TRACE (input.getFileName());
        const auto viaLv2 = folder.getChildFile ("lv2.wav");
        const auto viaVst3 = folder.getChildFile ("vst3.wav");

        const auto lv2 = runCommand (
            {LV2_FILE_RENDER_EXE, "-i", input.getFullPathName(), "-o", viaLv2.getFullPathName(), pluginUri});
        ASSERT_EQ (lv2.exitCode, 0) << lv2.output;
        const auto vst3 = runCommand (
            {ZIREL_RENDER_EXE, input.getFullPathName(), viaVst3.getFullPathName(), "--float", "--quiet"});
        ASSERT_EQ (vst3.exitCode, 0) << vst3.output;

        double inputRate = 0.0, lv2Rate = 0.0, vst3Rate = 0.0;
        const auto source = readAudio (input, inputRate);
        const auto a = readAudio (viaLv2, lv2Rate);
        const auto b = readAudio (viaVst3, vst3Rate);
        ASSERT_EQ (a.size(), 2u);
        ASSERT_EQ (b.size(), 2u);
        EXPECT_EQ (lv2Rate, inputRate);
        ASSERT_EQ (a[0].size(), source[0].size()); // the LV2 run has no tail
        // The VST3 render runs on past the input's end, so the comparison below covers only the
        // LV2 output's length.
        ASSERT_GT (b[0].size(), a[0].size());

        auto worst = 0.0f;
        auto energy = 0.0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < a[ch].size(); ++i)
            {
                worst = std::max (worst, std::abs (a[ch][i] - b[ch][i]));
                energy += (double)a[ch][i] * a[ch][i];
            }

        // Tighter than 16-bit files would allow: rounding to steps of 1/32768 can alone be off by
        // about 1.5e-5.
        EXPECT_LT (worst, 1e-5f);
        EXPECT_GT (energy, 1.0); // not two silent files agreeing
    }
}
