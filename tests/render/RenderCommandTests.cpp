/*
 * Runs the renderer as a child process on generated signals and checks what a user would get: the
 * audio file it writes and the text it prints. A test writes its input into the fixture's scratch
 * folder, calls render with a command line, and in most cases reads the output back with readAudio
 * to compare format, length or samples. tailFrames gives the length expected beyond the input, and
 * maxDifference reduces two channels to one number that can be held against a tolerance.
 */
#include "RenderFixture.h"

#include <cmath>
#include <unistd.h>

namespace
{
constexpr double tailSeconds = 0.2;

// Rounds up, so a fraction of a frame counts as a whole one. The rates used here come out even:
// 0.2 s is 8820 frames at 44100 Hz and 4410 at 22050 Hz.
int tailFrames (double sampleRate)
{
    return (int)std::ceil (tailSeconds * sampleRate);
}

// Gives the largest absolute gap over the first count samples, and 0 when count is 0. The sizes
// are not checked, so both vectors must hold at least count samples.
float maxDifference (const std::vector<float>& a, const std::vector<float>& b, size_t count)
{
    auto worst = 0.0f;
    for (size_t i = 0; i < count; ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

using RenderCommand = RenderFixture;

TEST_F (RenderCommand, WritesStereoAtTheInputRateWithThePluginsTail)
{
    struct Case
    {
        const char* input;
        int channels;
        double sampleRate;
        const char* output;
        const char* extraOption;
        int expectedBits;
        bool expectedFloat;
    };
    // writeTone stores 16-bit samples by default, so the 24 bits expected here are the renderer's
    // own output depth, not one carried over from the input.
    const Case cases[]{
        {"mono.wav", 1, 44100.0, "out.wav", nullptr, 24, false},
        {"stereo.aiff", 2, 48000.0, "out.aiff", nullptr, 24, false},
        {"mono.flac", 1, 22050.0, "out.flac", nullptr, 24, false},
        {"stereo96k.wav", 2, 96000.0, "float.wav", "--float", 32, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        const auto input = writeTone (c.input, c.channels, c.sampleRate, 0.5);
        const auto output = folder.getChildFile (c.output);

        // None of the expected lengths is a multiple of 1000, so a partial last block dropped or
        // padded to full size would show in the frame count.
        juce::StringArray args{input.getFullPathName(), output.getFullPathName(), "--block", "1000"};
        if (c.extraOption != nullptr)
            args.add (c.extraOption);

        const auto run = render (args);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto audio = readAudio (output);
        EXPECT_EQ (audio.channels.size(), 2u);
        EXPECT_EQ (audio.sampleRate, c.sampleRate);
        // Uses the same rounding as writeTone, so the length is exact to the frame: the first case
        // gives 22050 + 8820 = 30870.
        EXPECT_EQ (audio.numFrames(), (int)std::lround (0.5 * c.sampleRate) + tailFrames (c.sampleRate));
        EXPECT_EQ (audio.bitsPerSample, c.expectedBits);
        EXPECT_EQ (audio.isFloat, c.expectedFloat);

        // The report: the input's pinned peak of 0.5, and the meters' read-outs.
        EXPECT_TRUE (run.output.contains ("input peak   -6.0 dBFS")) << run.output;
        EXPECT_TRUE (run.output.contains ("correlation")) << run.output;
        EXPECT_TRUE (run.output.contains ("mono drop")) << run.output;
    }
}

TEST_F (RenderCommand, BypassGivesTheInputBackOnBothChannels)
{
    for (const auto channels : {1, 2})
    {
        SCOPED_TRACE (channels);
        const auto input = writeTone ("in" + juce::String (channels) + ".wav", channels, 44100.0, 0.5, 32);
        const auto output = folder.getChildFile ("bypassed.wav");

        const auto run =
            render ({input.getFullPathName(), output.getFullPathName(), "--set", "bypass=on", "--float"});
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // The reference is the input as read back from disk, not the generated samples, so
        // rounding done when it was written is on both sides of the comparison.
        const auto in = readAudio (input);
        const auto out = readAudio (output);
        ASSERT_EQ (out.channels.size(), 2u);
        // The output runs on past the input by the tail, so only the input's own length is
        // compared.
        const auto frames = (size_t)in.numFrames();

        // Set before playback starts, bypass holds from the first sample: no ramp to wait for.
        EXPECT_LT (maxDifference (out.channels[0], in.channels[0], frames), 1e-6f);
        // For mono the index is 0, so the single input channel is expected on the right as well;
        // for stereo it is 1.
        EXPECT_LT (maxDifference (out.channels[1], in.channels[(size_t)channels - 1], frames), 1e-6f);

        // Identical channels correlate at exactly 1 and lose nothing in a mono sum. A stereo tone
        // differs between its sides, so these figures hold for mono input only.
        if (channels == 1)
        {
            EXPECT_TRUE (run.output.contains ("correlation  1.00")) << run.output;
            EXPECT_TRUE (run.output.contains ("mono drop    0.0 dB")) << run.output;
        }
    }
}

TEST_F (RenderCommand, SettingsGoThroughThePluginsOwnTextConversion)
{
    const auto input = writeTone ("in.wav", 1, 44100.0, 0.5);
    const auto renderWith = [&] (const juce::String& name, const juce::StringArray& settings)
    {
        const auto output = folder.getChildFile (name);
        juce::StringArray args{input.getFullPathName(), output.getFullPathName(), "--float"};
        for (const auto& s : settings)
            args.addArray ({"--set", s});
        const auto run = render (args);
        // The lambda returns a value, and a fatal ASSERT would need a plain return, so a failed
        // run is recorded here and the test goes on.
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readAudio (output);
    };

    const auto plain = renderWith ("plain.wav", {});
    const auto quieter = renderWith ("quieter.wav", {"outputTrim=-6 dB"});
    const auto statically = renderWith ("static.wav", {"mode=Static", "detune=12"});

    // The trim is the last gain in the chain: -6 dB scales the whole output.
    const auto gain = std::pow (10.0f, -6.0f / 20.0f);
    // The factor is 10^(-0.3), about 0.501. The fatal check inside the loops stops at the first
    // wrong sample instead of reporting thousands.
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < plain.channels[ch].size(); ++i)
            ASSERT_NEAR (quieter.channels[ch][i], plain.channels[ch][i] * gain, 1e-5f) << i;

    // Shows only that the two settings reach the sound; the amount of change is not pinned.
    EXPECT_GT (maxDifference (statically.channels[0], plain.channels[0], plain.channels[0].size()), 1e-3f);
}

TEST_F (RenderCommand, StateBlocksRoundTripAndCarryTheSettings)
{
    const auto input = writeTone ("in.wav", 2, 44100.0, 0.5);
    const auto state = folder.getChildFile ("doubler.state");

    const auto first = render ({input.getFullPathName(), folder.getChildFile ("first.wav").getFullPathName(),
                                "--float", "--set", "mode=Static", "--set", "detune=30", "--set", "mix=80",
                                "--save-state", state.getFullPathName()});
    ASSERT_EQ (first.exitCode, 0) << first.output;

    // The file is the plug-in's own state block: "VC2!", the text's length, the text, a zero byte.
    juce::MemoryBlock block;
    ASSERT_TRUE (state.loadFileAsData (block));
    // Must come before the subtractions below: the size is unsigned and would wrap round for a
    // block shorter than nine bytes.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()), 4), "VC2!");
    // Nine bytes surround the text: four of marker, four of little-endian length and the closing
    // zero.
    EXPECT_EQ ((size_t)juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4),
               block.getSize() - 9);
    const auto text =
        juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int)block.getSize() - 9);
    EXPECT_TRUE (text.contains ("<PARAM id=\"detune\" value=\"30.0\"/>")) << text;

    // A second render from the saved block, and one from a block written by hand, match the first.
    const auto handWritten = folder.getChildFile ("hand.state");
    juce::MemoryBlock handBlock;
    // The numbers stand for the first run's settings, with mode 0 matching Static. Parameters left
    // out here must end up at the values they had in the first run, where they were not set
    // either.
    juce::AudioProcessor::copyXmlToBinary (
        *juce::parseXML ("<PARAMETERS><PARAM id=\"mode\" value=\"0\"/><PARAM id=\"detune\" value=\"30\"/>"
                         "<PARAM id=\"mix\" value=\"80\"/></PARAMETERS>"),
        handBlock);
    ASSERT_TRUE (handWritten.replaceWithData (handBlock.getData(), handBlock.getSize()));

    const auto firstAudio = readAudio (folder.getChildFile ("first.wav"));
    for (const auto& stateFile : {state, handWritten})
    {
        SCOPED_TRACE (stateFile.getFileName());
        const auto output = folder.getChildFile ("again.wav");
        const auto again = render ({input.getFullPathName(), output.getFullPathName(), "--float", "--state",
                                    stateFile.getFullPathName()});
        ASSERT_EQ (again.exitCode, 0) << again.output;

        const auto audio = readAudio (output);
        // Fatal because maxDifference reads as many samples from both files as the first one
        // holds.
        ASSERT_EQ (audio.numFrames(), firstAudio.numFrames());
        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_EQ (
                maxDifference (audio.channels[ch], firstAudio.channels[ch], firstAudio.channels[ch].size()),
                0.0f);
    }
}

TEST_F (RenderCommand, ProgressBarOnlyForLongInputsAndNeverWhenQuiet)
{
    // The bar's limit is pinned only loosely: an input of 1 s must stay below it and one of 6 s
    // above it.
    const auto shortInput = writeTone ("short.wav", 1, 8000.0, 1.0);
    const auto longInput = writeTone ("long.wav", 1, 8000.0, 6.0);
    const auto output = folder.getChildFile ("out.wav").getFullPathName();

    const auto longRun = render ({longInput.getFullPathName(), output});
    EXPECT_TRUE (longRun.output.contains ("rendering [")) << longRun.output;
    EXPECT_TRUE (longRun.output.contains ("100%")) << longRun.output;

    EXPECT_FALSE (render ({longInput.getFullPathName(), output, "--quiet"}).output.contains ("rendering ["));
    EXPECT_FALSE (render ({shortInput.getFullPathName(), output}).output.contains ("rendering ["));
}

TEST_F (RenderCommand, HeaderClaimingMoreThanTheFileHoldsRendersWhatIsThere)
{
    // An unfinished recording: the data chunk claims a billion frames, 1000 follow.
    juce::MemoryOutputStream wav;
    // Writes a chunk's four-character id and its size in little-endian order, whatever really
    // follows. Both oversized values used below still fit a signed 32-bit integer.
    const auto chunk = [&wav] (const char* id, juce::uint32 size)
    {
        wav.write (id, 4);
        wav.writeInt ((int)size);
    };
    chunk ("RIFF", 0x7ffffff0u);
    wav.write ("WAVE", 4);
    chunk ("fmt ", 16);
    // PCM, one channel, 44100 frames a second, 88200 bytes a second, 2 bytes a frame, 16 bits a
    // sample. At 2 bytes a frame, the data size of 2000000000 is the billion frames claimed.
    wav.writeShort (1);
    wav.writeShort (1);
    wav.writeInt (44100);
    wav.writeInt (88200);
    wav.writeShort (2);
    wav.writeShort (16);
    chunk ("data", 2000000000u);
    for (int i = 0; i < 1000; ++i)
        wav.writeShort ((short)(8000.0 * std::sin (i * 0.05)));

    const auto input = folder.getChildFile ("unfinished.wav");
    ASSERT_TRUE (input.replaceWithData (wav.getData(), wav.getDataSize()));
    const auto output = folder.getChildFile ("out.wav");

    const auto run = render ({input.getFullPathName(), output.getFullPathName()});
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("more than the file holds")) << run.output;

    // The header's 44 bytes count as room too, so a few frames of silence may follow the 1000.
    const auto frames = readAudio (output).numFrames() - tailFrames (44100.0);
    // The upper limit is 1000 + 44 / 2 = 1022, as the header's bytes would make 22 more frames of
    // 2 bytes.
    EXPECT_GE (frames, 1000);
    EXPECT_LE (frames, 1022);
}
