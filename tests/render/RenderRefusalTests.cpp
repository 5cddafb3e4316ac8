/*
 * Gives the renderer command lines and files it must turn down, and checks that it says why and
 * leaves the disk as it was. SetUp places a valid input and an output file with known text in the
 * scratch folder. expectRefused takes a snapshot of that folder, runs the command, checks exit
 * code and message, then compares a second snapshot with the first. Most cases sit in one table,
 * where a function builds the arguments from the paths; the unreadable input and the failing write
 * need preparation of their own.
 */
#include "RenderFixture.h"

#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The output holds this text before each run, so a renderer that truncates or replaces its target
// too early is caught.
const char* const precious = "an earlier render that must survive";

struct Paths
{
    juce::File input, output, folder;
};

// The arguments are a function because the paths are known only once SetUp has made the folder.
// The message need only be a part of what is printed.
struct Refusal
{
    const char* name;
    std::function<juce::StringArray (const Paths&)> arguments;
    const char* message;
};

juce::StringArray withSet (const Paths& p, const char* setting)
{
    return {p.input.getFullPathName(), p.output.getFullPathName(), "--set", setting};
}
} // namespace

class RenderRefusal : public RenderFixture
{
protected:
    void SetUp() override
    {
        // The base class has to go first: it creates the folder that the following lines write
        // into.
        RenderFixture::SetUp();
        paths.folder = folder;
        paths.input = writeTone ("in.wav", 1, 44100.0, 0.3);
        paths.output = folder.getChildFile ("out.wav");
        ASSERT_TRUE (paths.output.replaceWithText (precious));
    }

    // The run fails with one clear message, and no file in the folder is created, changed or left over.
    void expectRefused (const juce::StringArray& arguments, const juce::String& message)
    {
        const auto before = snapshotWithContents();
        const auto run = render (arguments);

        // Either failure code will do here. An end by a signal or a success would not.
        EXPECT_TRUE (run.exitCode == 1 || run.exitCode == 2) << "exit code " << run.exitCode << "\n"
                                                             << run.output;
        EXPECT_TRUE (run.output.startsWith ("zirel-render: ")) << run.output;
        EXPECT_TRUE (run.output.contains (message)) << run.output;
        EXPECT_FALSE (run.output.contains ("output peak")) << run.output;
        EXPECT_EQ (snapshotWithContents(), before);
        // The snapshot covers this file too, but only against its state just before the run. This
        // compares it with the text from SetUp, so damage done by an earlier case would show as
        // well.
        EXPECT_EQ (paths.output.loadFileAsString(), precious);
    }

    // Maps each path below the folder, at any depth, to its contents. Base64 lets arbitrary bytes
    // be compared and printed as text, and folders get a fixed marker, so a new empty folder also
    // counts as a change.
    std::map<juce::String, juce::String> snapshotWithContents() const
    {
        std::map<juce::String, juce::String> contents;
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        {
            juce::MemoryBlock data;
            // A file that cannot be read gives empty data. In the unreadable-input test this
            // happens in both snapshots, so they still agree.
            entry.getFile().loadFileAsData (data);
            contents[entry.getFile().getRelativePathFrom (folder)] =
                entry.isDirectory() ? juce::String ("<folder>") : data.toBase64Encoding();
        }
        return contents;
    }

    Paths paths;
};

TEST_F (RenderRefusal, BadInputsPathsAndSettingsEachGiveOneMessage)
{
    // All the files the cases need are made before the first run, so they are part of every
    // snapshot and do not count as changes.
    folder.getChildFile ("a-folder").createDirectory();
    paths.input.copyFileTo (folder.getChildFile ("a-folder/in.wav"));
    // This file and the state below begin with the marker of the real format, so looking at the
    // first four bytes is not enough to turn them down.
    folder.getChildFile ("garbage.wav").replaceWithText ("RIFF this is not audio at all, only words");
    folder.getChildFile ("state.bin").replaceWithText ("VC2! not a state");
    ASSERT_EQ (symlink (paths.input.getFullPathName().toRawUTF8(),
                        folder.getChildFile ("link.wav").getFullPathName().toRawUTF8()),
               0);

    // Formats that exist but are not taken: Ogg Vorbis, and a file with three channels.
    {
        Audio three;
        three.sampleRate = 44100.0;
        three.bitsPerSample = 16;
        three.channels.assign (3, std::vector<float> (4410, 0.1f));
        writeAudio ("three.wav", three);
        // The Ogg file is cut to one channel so that its format is the only reason to refuse it.
        three.channels.resize (1);
        writeAudio ("voice.ogg", three);
    }

    const auto in = [] (const Paths& p) { return p.input.getFullPathName(); };
    const auto out = [] (const Paths& p) { return p.output.getFullPathName(); };
    const auto child = [] (const Paths& p, const char* name)
    { return p.folder.getChildFile (name).getFullPathName(); };

    // The entries run in this order in one shared folder. Because each must leave the folder
    // unchanged, no case depends on the one before it.
    const Refusal refusals[]{
        {"missing input",
         [&] (auto& p) {
             return juce::StringArray{child (p, "missing.wav"), out (p)};
         },
         "the input does not exist"},
        {"input is a folder",
         [&] (auto& p) {
             return juce::StringArray{child (p, "a-folder"), out (p)};
         },
         "the input is a folder"},
        {"input is a device",
         [&] (auto& p) {
             // The device yields zeros without end, so it has to be refused by its kind before any
             // attempt to read it through.
             return juce::StringArray{"/dev/zero", out (p)};
         },
         "the input is not a regular file"},
        {"damaged input",
         [&] (auto& p) {
             return juce::StringArray{child (p, "garbage.wav"), out (p)};
         },
         "not a WAV, AIFF or FLAC file"},
        {"unsupported format",
         [&] (auto& p) {
             return juce::StringArray{child (p, "voice.ogg"), out (p)};
         },
         "not a WAV, AIFF or FLAC file"},
        {"three channels",
         [&] (auto& p) {
             return juce::StringArray{child (p, "three.wav"), out (p)};
         },
         "only mono and stereo"},
        {"output is the input",
         [&] (auto& p) {
             return juce::StringArray{in (p), in (p)};
         },
         "the output is the input"},
        {"output is the input by a link",
         [&] (auto& p) {
             // The link has another name but leads to the input, so comparing the two paths as
             // text would miss it, and writing would destroy the source.
             return juce::StringArray{in (p), child (p, "link.wav")};
         },
         "the output is the input"},
        {"output folder missing",
         [&] (auto& p) {
             return juce::StringArray{in (p), child (p, "nowhere/out.wav")};
         },
         "does not exist"},
        {"output is a folder",
         [&] (auto& p) {
             return juce::StringArray{in (p), child (p, "a-folder")};
         },
         "the output is a folder"},
        {"output is a device",
         [&] (auto& p) {
             return juce::StringArray{in (p), "/dev/full"};
         },
         "not a regular file"},
        {"output type unknown",
         [&] (auto& p) {
             // The format follows from the output's ending, and this one is not among the three
             // offered.
             return juce::StringArray{in (p), child (p, "out.mp3")};
         },
         "end it in .wav, .aiff or .flac"},
        {"float FLAC",
         [&] (auto& p) {
             return juce::StringArray{in (p), child (p, "out.flac"), "--float"};
         },
         "--float needs a .wav output"},
        {"unknown parameter", [] (auto& p) { return withSet (p, "wobble=3"); },
         "unknown parameter \"wobble\"; the identifiers are detune, delay, offset, spread, mix, lowCut, "
         "highCut, "
         "space, mode, monoCheck, outputTrim, bypass"},
        {"number unreadable", [] (auto& p) { return withSet (p, "detune=loud"); },
         "expected a number from 0 to 50 cents"},
        {"number with a foreign unit", [] (auto& p) { return withSet (p, "lowCut=150 ms"); },
         "expected a number from 20 to 600 Hz"},
        {"mode in the wrong case", [] (auto& p) { return withSet (p, "mode=drift"); },
         "expected Static or Drift"},
        {"switch unreadable", [] (auto& p) { return withSet (p, "bypass=maybe"); }, "expected on or off"},
        {"setting without a value", [] (auto& p) { return withSet (p, "detune"); }, "--set expects ID=VALUE"},
        {"block of zero",
         [&] (auto& p) {
             return juce::StringArray{in (p), out (p), "--block", "0"};
         },
         "--block expects a whole number"},
        {"block not a number",
         [&] (auto& p) {
             return juce::StringArray{in (p), out (p), "--block", "big"};
         },
         "--block expects a whole number"},
        {"state missing",
         [&] (auto& p) {
             return juce::StringArray{in (p), out (p), "--state", child (p, "none")};
         },
         "the state file does not exist"},
        {"state damaged",
         [&] (auto& p) {
             return juce::StringArray{in (p), out (p), "--state", child (p, "state.bin")};
         },
         "not a saved state of the plug-in"},
        {"state saved over the output",
         [&] (auto& p) {
             return juce::StringArray{in (p), out (p), "--save-state", out (p)};
         },
         "a file of its own"},
        {"plug-in missing",
         [&] (auto& p) {
             return juce::StringArray{in (p), out (p), "--plugin", child (p, "x.vst3")};
         },
         "no plug-in at"},
        {"plug-in is not one",
         [&] (auto& p) {
             // The path exists this time, unlike the case before, so the message is about what the
             // folder holds.
             return juce::StringArray{in (p), out (p), "--plugin", child (p, "a-folder")};
         },
         "holds no Ostrane Zirel VST3 plug-in"},
        {"unknown option",
         [&] (auto& p) {
             return juce::StringArray{in (p), out (p), "--loud"};
         },
         "unknown option --loud"},
        {"output missing", [&] (auto& p) { return juce::StringArray{in (p)}; },
         "expected an input file and an output file"},
        {"output folder missing",
         [&] (auto& p) {
             return juce::StringArray{"-o", child (p, "nowhere"), in (p)};
         },
         "the output folder does not exist"},
        {"output folder is a file",
         [&] (auto& p) {
             // The output file from SetUp stands in for the folder here: it exists, but is a plain
             // file.
             return juce::StringArray{"-o", out (p), in (p)};
         },
         "is not a folder"},
        {"output folder without inputs",
         [&] (auto& p) {
             return juce::StringArray{"-o", child (p, "a-folder")};
         },
         "expected one or more input files"},
        {"two inputs of one name",
         [&] (auto& p) {
             // Both inputs are called in.wav, one in the scratch folder and one in a-folder, so
             // their results would land on the same path.
             return juce::StringArray{"-o", child (p, "a-folder"), in (p), child (p, "a-folder/in.wav")};
         },
         "two inputs would be written to the same output file in.wav"},
        {"state saved from several inputs",
         [&] (auto& p) {
             return juce::StringArray{"-o", child (p, "a-folder"), in (p), "--save-state",
                                      child (p, "s.bin")};
         },
         "--save-state takes a single input"},
        {"no parallel renders",
         [&] (auto& p) {
             return juce::StringArray{"-o", child (p, "a-folder"), in (p), "--jobs", "0"};
         },
         "--jobs expects a whole number of renders from 1 to 256"},
        {"parallel renders of one file",
         [&] (auto& p) {
             // The count itself is valid. It is refused because a single output file is named
             // instead of a folder.
             return juce::StringArray{in (p), out (p), "--jobs", "2"};
         },
         "--jobs goes with an output folder"},
    };

    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.name);
        expectRefused (refusal.arguments (paths), refusal.message);
    }

    // The keyword struct is needed because a function of the same name hides the type. The braces
    // start it zeroed.
    struct stat info
    {
    };
    // The device lies outside the folder, so the snapshots do not cover it. It must still be a
    // character device, not a regular file put in its place.
    ASSERT_EQ (stat ("/dev/full", &info), 0);
    EXPECT_TRUE (S_ISCHR (info.st_mode));
    EXPECT_FALSE (folder.getChildFile ("nowhere").exists());
}

TEST_F (RenderRefusal, UnreadableInput)
{
    // Permission bits do not stop root from reading, so the refusal could not be provoked.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file";

    // Taking away all permissions does not hinder the clean-up, since deleting a file depends on
    // the rights of its folder.
    ASSERT_EQ (chmod (paths.input.getFullPathName().toRawUTF8(), 0), 0);
    expectRefused ({paths.input.getFullPathName(), paths.output.getFullPathName()}, "cannot read the input");
}

// A full disk fails a write part way; a file-size limit (prlimit, no root needed) fails the same
// writes the same way, with EFBIG where a full disk gives ENOSPC.
TEST_F (RenderRefusal, WriteFailingPartWayLeavesTheOutputAsItWas)
{
    // Two seconds of stereo plus the tail make 88200 + 8820 = 97020 frames, or 582120 bytes at 24
    // bits. The limit of 200000 bytes is therefore reached about a third of the way through.
    const auto longer = writeTone ("longer.wav", 2, 44100.0, 2.0);
    const auto before = snapshotWithContents();

    // Goes past render(), which always puts the renderer first on the line. The limit applies to
    // the child alone, so the test can still write its own files.
    const auto run = runCommand ({"prlimit", "--fsize=200000", "--", ZIREL_RENDER_EXE,
                                  longer.getFullPathName(), paths.output.getFullPathName(), "--quiet"});

    // Going over the limit also raises SIGXFSZ, which ends a process by default. A normal exit
    // with code 1 means the renderer outlived the signal and handled the failed write itself.
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_TRUE (run.output.contains ("cannot write " + paths.output.getFullPathName())) << run.output;
    EXPECT_TRUE (run.output.contains ("File too large")) << run.output;
    // Covers the unfinished output too: a partial file left anywhere in the folder would show up
    // as a new entry.
    EXPECT_EQ (snapshotWithContents(), before);
}
