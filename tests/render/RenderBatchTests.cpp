/*
 * Tests rendering several files in one command against rendering each of them alone. The single
 * renders come first and serve as the reference; the same inputs then go through batches with
 * different job counts, with and without two unusable inputs. Each batch is judged by its output
 * folder, its decoded audio, its printed report and its exit code.
 */
#include "RenderFixture.h"

#include <set>

namespace
{
int countOf (const juce::String& text, const juce::String& part)
{
    auto count = 0;
    // Resumes one character after the start of the last match, so overlapping matches count too. A
    // negative index means there are no more.
    for (auto i = text.indexOf (part); i >= 0; i = text.indexOf (i + 1, part))
        ++count;
    return count;
}

} // namespace

using RenderBatch = RenderFixture;

// A folder of takes in three formats, one of them not audio at all and one a folder: every good
// file comes out exactly as a render of it alone would, whatever the number of parallel renders,
// and each bad one is named while the others are finished.
TEST_F (RenderBatch, EveryGoodFileMatchesItsSingleRenderAndEachFailureIsNamed)
{
    const auto takes = folder.getChildFile ("takes");
    ASSERT_TRUE (takes.createDirectory());
    const juce::StringArray good{"a.wav", "b.aiff", "c.flac"};
    const juce::File goodInputs[]{
        writeTone ("takes/a.wav", 1, 44100.0, 2.0),
        writeTone ("takes/b.aiff", 2, 48000.0, 2.0),
        writeTone ("takes/c.flac", 1, 22050.0, 2.0),
    };
    const auto garbage = takes.getChildFile ("garbage.wav");
    // The extension and the first four letters look like a WAV, so the failure has to come from
    // reading the content.
    ASSERT_TRUE (garbage.replaceWithText ("RIFF these are words, not samples"));
    const auto notAFile = takes.getChildFile ("d.wav");
    ASSERT_TRUE (notAFile.createDirectory());

    // Shared by the single and the batch renders, so a difference between them can only come from
    // batching.
    const juce::StringArray settings{"--set", "mode=Static", "--set", "detune=14"};
    const auto single = folder.getChildFile ("single");
    ASSERT_TRUE (single.createDirectory());
    for (const auto& input : goodInputs)
    {
        auto args = settings;
        args.addArray (
            {input.getFullPathName(), single.getChildFile (input.getFileName()).getFullPathName()});
        ASSERT_EQ (render (args).exitCode, 0);
    }

    struct Case
    {
        const char* name;
        // Null leaves out --jobs, so the renderer picks the number itself.
        const char* jobs;
        bool withBadInputs;
    };
    const Case cases[]{
        {"one at a time", "1", true},
        {"three at once", "3", true},
        {"as many as cores, all good", nullptr, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own folder; files from an earlier case would otherwise hide an output
        // that this one failed to write.
        const auto out = folder.getChildFile (juce::String ("out-") + c.name);
        ASSERT_TRUE (out.createDirectory());

        auto args = settings;
        args.addArray ({"-o", out.getFullPathName()});
        if (c.jobs != nullptr)
            args.addArray ({"--jobs", c.jobs});
        for (const auto& input : goodInputs)
            args.add (input.getFullPathName());
        if (c.withBadInputs)
            args.addArray ({garbage.getFullPathName(), notAFile.getFullPathName()});

        const auto run = render (args);

        // The set must match exactly, so a failed input may not leave a file behind, not even a
        // partial one.
        EXPECT_EQ (namesIn (out), std::set<juce::String> (good.begin(), good.end())) << run.output;
        for (const auto& input : goodInputs)
        {
            const auto name = input.getFileName();
            const auto alone = readAudio (single.getChildFile (name));
            const auto together = readAudio (out.getChildFile (name));
            // Compares decoded samples, not file bytes, and without tolerance.
            EXPECT_EQ (together.channels, alone.channels) << name;
            EXPECT_EQ (together.sampleRate, alone.sampleRate) << name;
            EXPECT_EQ (countOf (run.output, "input        " + input.getFullPathName()), 1) << run.output;
        }

        // One bar for all files (six seconds of input together, so it is drawn), run to its end once.
        EXPECT_EQ (countOf (run.output, "] 0%"), 1) << run.output;
        // The "] " in front ties the match to the end of the bar, so 10% or 100% is not counted as
        // 0%.
        EXPECT_EQ (countOf (run.output, "] 100%"), 1) << run.output;

        if (c.withBadInputs)
        {
            // One failed file is enough for exit code 1, even though the three good ones were
            // written.
            EXPECT_EQ (run.exitCode, 1) << run.output;
            EXPECT_TRUE (run.output.contains ("failed " + garbage.getFullPathName() +
                                              ": the input is not a WAV, AIFF or FLAC file"))
                << run.output;
            EXPECT_TRUE (
                run.output.contains ("failed " + notAFile.getFullPathName() + ": the input is a folder"))
                << run.output;
            // The total counts good and bad inputs together, 3 + 2.
            EXPECT_TRUE (run.output.contains ("2 of 5 files failed")) << run.output;
        }
        else
        {
            EXPECT_EQ (run.exitCode, 0) << run.output;
            EXPECT_FALSE (run.output.contains ("failed")) << run.output;
        }
    }
}
