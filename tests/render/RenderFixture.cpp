/*
 * Gives each test a scratch folder, signals to render and a way to run the renderer on them. SetUp
 * creates the folder and TearDown removes it with everything in it, so files made by writeTone and
 * writeAudio need no cleaning up. writeTone builds samples in an Audio value and hands it to
 * writeAudio; readAudio makes the same kind of value from a file.
 */
#include "RenderFixture.h"

#include <cmath>

void RenderFixture::SetUp()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile (juce::String ("zirel-render-") + test->name(), "");
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    ASSERT_TRUE (folder.createDirectory());
}

void RenderFixture::TearDown()
{
    folder.deleteRecursively();
}

juce::File RenderFixture::writeTone (const juce::String& name, int numChannels, double sampleRate,
                                     double seconds, int bitsPerSample)
{
    Audio audio;
    audio.sampleRate = sampleRate;
    audio.bitsPerSample = bitsPerSample;
    // Tests repeat this rounding to work out expected lengths, so the two must change together.
    const auto frames = (int)std::lround (seconds * sampleRate);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        std::vector<float> samples ((size_t)frames);
        const auto pitch = ch == 0 ? 180.0 : 233.0;
        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / sampleRate;
            const auto glide = 1.0 + 0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t);
            auto v = 0.0;
            for (int h = 1; h <= 4; ++h)
                v += std::sin (2.0 * juce::MathConstants<double>::pi * pitch * h * glide * t) / h;
            // The four harmonics have amplitudes 1, 1/2, 1/3 and 1/4, which add up to 2.0833;
            // dividing by that keeps the tone within about 0.5.
            samples[(size_t)i] = (float)(0.5 * v / 2.0833);
        }
        audio.channels.push_back (std::move (samples));
    }

    // Pins the peak, so reports can be checked against it.
    if (frames > 0)
        audio.channels[0][(size_t)frames / 2] = 0.5f;

    return writeAudio (name, audio);
}

juce::File RenderFixture::writeAudio (const juce::String& name, const Audio& audio)
{
    const auto file = folder.getChildFile (name);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    EXPECT_NE (format, nullptr) << name;

    // The stream appends when the file already exists, so use a name once per folder.
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), audio.sampleRate, (unsigned int)audio.channels.size(), audio.bitsPerSample, {}, 0));
    EXPECT_NE (writer, nullptr) << name;
    if (writer == nullptr)
        return file;
    // A writer that was created owns the stream and deletes it. Without this release it would be
    // deleted twice; when creation fails, the unique_ptr still has to free it.
    stream.release();

    std::vector<const float*> pointers;
    for (const auto& channel : audio.channels)
        pointers.push_back (channel.data());

    // The buffer refers to the vectors' samples without copying them. It takes non-const pointers,
    // hence the cast, but is only read from.
    const juce::AudioBuffer<float> buffer (const_cast<float* const*> (pointers.data()), (int)pointers.size(),
                                           audio.numFrames());
    EXPECT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    return file;
}

RenderFixture::Audio RenderFixture::readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    Audio audio;
    EXPECT_NE (reader, nullptr) << file.getFullPathName();
    // The caller gets an Audio with no channels, whose numFrames is 0.
    if (reader == nullptr)
        return audio;

    audio.sampleRate = reader->sampleRate;
    audio.bitsPerSample = (int)reader->bitsPerSample;
    audio.isFloat = reader->usesFloatingPointData;
    // The vectors get their full size before their addresses are taken, since resizing later could
    // move the samples.
    audio.channels.assign (reader->numChannels, std::vector<float> ((size_t)reader->lengthInSamples));

    std::vector<float*> pointers;
    for (auto& channel : audio.channels)
        pointers.push_back (channel.data());
    reader->read (pointers.data(), (int)pointers.size(), 0, (int)reader->lengthInSamples);
    return audio;
}

RenderFixture::Run RenderFixture::render (const juce::StringArray& arguments)
{
    juce::StringArray command{ZIREL_RENDER_EXE};
    command.addArray (arguments);
    return runCommand (command);
}

std::set<juce::String> RenderFixture::namesIn (const juce::File& folder)
{
    // A sorted set makes two listings comparable whatever order the file system returns.
    // Subfolders are named but not entered.
    std::set<juce::String> names;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.insert (entry.getFile().getFileName());
    return names;
}
