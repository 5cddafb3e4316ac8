/*
 * Renders one audio file through a hosted doubler, block by block, into a temporary file that
 * replaces the output at the end. check() opens the reader and picks the output format; render()
 * and printReport() dereference both, so it must succeed before them, and again once closeInput()
 * has dropped the reader. run() chains check(), loadDoubler(), render() and the saving of the
 * state, while a caller that already holds a loaded doubler can call check() and render() itself.
 * The meters, output length and time left behind by render() feed printReport(). Failures travel
 * up as juce::Result, and the first one ends the run.
 */
#include "RenderJob.h"

#include "CheckedFileOutput.h"
#include "HostedDoubler.h"
#include "Interruption.h"
#include "ProgressBar.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <utility>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <optional>
#include <tuple>
#include <windows.h>
#endif

namespace
{
// Progress is drawn only for inputs longer than this.
constexpr double progressAfterSeconds = 5.0;

// Largest state file read; a real one is well under a kilobyte.
constexpr juce::int64 maxStateBytes = 1 << 20;

#if JUCE_WINDOWS
// The volume and the file's index on it, as Windows identifies a file (stat() gives no inode
// there); nothing when the file cannot be opened.
std::optional<std::tuple<DWORD, DWORD, DWORD>> fileIdentity (const juce::File& file)
{
    // Access 0 asks for metadata only, and the sharing flags let other handles to the file stay
    // open beside this one. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder as
    // well.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;

    BY_HANDLE_FILE_INFORMATION info{};
    const auto ok = GetFileInformationByHandle (handle, &info);
    // Closed before ok is tested, so the failing path gives the handle back too.
    CloseHandle (handle);
    if (!ok)
        return std::nullopt;

    return std::make_tuple (info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    // Equal paths count as one file even when nothing exists there yet.
    if (a == b)
        return true;

    // Two files that cannot be opened both give nullopt, and those compare equal; the has_value()
    // test keeps two missing files from passing as one.
    const auto ia = fileIdentity (a);
    return ia.has_value() && ia == fileIdentity (b);
}
#else
bool isSameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;

    // Filled by stat() and read only when it succeeds.
    struct stat sa, sb;
    // A hard or symbolic link has another path but leads to the same device and inode, so it is
    // caught here. When either stat() fails, as for an output yet to be created, the files count
    // as different.
    return stat (a.getFullPathName().toRawUTF8(), &sa) == 0 &&
           stat (b.getFullPathName().toRawUTF8(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
#endif

// A file the run will create or replace: its folder must exist and it must not be anything else.
juce::Result checkWritableTarget (const juce::File& target, const juce::String& role)
{
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory())
        return juce::Result::fail ("the folder of the " + role +
                                   " does not exist: " + folder.getFullPathName());

    if (target.isDirectory())
        return juce::Result::fail ("the " + role + " is a folder: " + target.getFullPathName());

    struct stat info;
    // stat() fails for a target that does not exist yet, and that passes. An existing device or
    // pipe is refused, because the final rename would put a plain file in its place.
    if (stat (target.getFullPathName().toRawUTF8(), &info) == 0 && !S_ISREG (info.st_mode))
        return juce::Result::fail ("the " + role +
                                   " exists and is not a regular file: " + target.getFullPathName());

    // The folder's access counts here, because the temporary file is created in it and then
    // renamed over the target.
    if (!folder.hasWriteAccess())
        return juce::Result::fail ("cannot write in " + folder.getFullPathName());

    return juce::Result::ok();
}

// Writes beside the target and renames it into place only after every byte is on disk.
juce::Result writeFileSafely (const juce::File& target, const juce::MemoryBlock& data)
{
    // Its destructor deletes the temporary file if it is still there, so the early returns below
    // leave no stray file behind.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    auto outcome = std::make_shared<CheckedFileOutput::Outcome>();
    {
        // The inner scope destroys the stream, so the file is closed before the rename. The
        // outcome is shared with the stream so that it can still be read afterwards.
        CheckedFileOutput stream (temporary.getFile(), outcome);
        if (stream.openedOk())
            stream.write (data.getData(), data.getSize());
    }

    if (outcome->result.failed())
        return outcome->result;

    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot move the finished file into place");

    return juce::Result::ok();
}

juce::String describeChannels (int numChannels)
{
    // openInput() admits only one or two channels, so whatever is not 1 is 2.
    return numChannels == 1 ? "mono" : "stereo";
}

std::string formatDb (float db)
{
    // Rounded first, so a tiny negative value does not print as -0.0.
    std::ostringstream text;
    // For -0.04 the rounding gives -0.0, and adding 0.0f turns that into 0.0. For -3.26 it goes
    // through -32.6 and -33 to print -3.3.
    text << std::fixed << std::setprecision (1) << std::round (db * 10.0f) / 10.0f + 0.0f;
    return text.str();
}
} // namespace

// The options are kept by reference and must outlive the job; the two files are copied.
RenderJob::RenderJob (const RenderOptions& optionsIn, const juce::File& inputIn, const juce::File& outputIn)
    : options (optionsIn), input (inputIn), output (outputIn)
{
    // The manager owns the formats registered here, and outputFormat later points at one of them,
    // so that pointer is valid as long as the job is. The flag makes WAV the default format.
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
#if JUCE_USE_FLAC // not in the Windows build, which has no FLAC library
    formats.registerFormat (new juce::FlacAudioFormat(), false);
#endif
}

juce::Result RenderJob::run()
{
    // Has to come first, because loading the doubler needs the sample rate of the reader opened
    // here.
    if (auto result = check(); result.failed())
        return result;

    auto result = juce::Result::ok();
    const auto doubler = loadDoubler (options, reader->sampleRate, result);
    if (doubler == nullptr)
        return result;

    result = render (*doubler, nullptr);
    if (result.failed())
        return result;

    if (options.stateToSave != juce::File())
    {
        // Only a successful render gets this far, and the state is taken from the doubler after it
        // has processed the audio. If saving fails, the run fails although the finished output is
        // already in place.
        juce::MemoryBlock state;
        if (auto saved = doubler->saveState (state); saved.failed())
            return saved;
        if (auto written = writeFileSafely (options.stateToSave, state); written.failed())
            return juce::Result::fail ("cannot write the state file " +
                                       options.stateToSave.getFullPathName() + ": " +
                                       written.getErrorMessage());
    }

    return juce::Result::ok();
}

juce::Result RenderJob::check()
{
    if (auto result = openInput(); result.failed())
        return result;

    return checkOutputs();
}

void RenderJob::closeInput()
{
    // Frees the reader and the file it holds open. inputFrames keeps its value, but
    // getSampleRate() answers 0 until check() has run again.
    reader.reset();
}

double RenderJob::getSampleRate() const
{
    return reader != nullptr ? reader->sampleRate : 0.0;
}

std::unique_ptr<HostedDoubler> RenderJob::loadDoubler (const RenderOptions& options, double sampleRate,
                                                       juce::Result& result)
{
    // result has to come in as ok: the failed() test after the file checks looks at it even when
    // none of them has set it. The state file is read before the module is loaded, so a bad path
    // fails early. State, preset and settings are then applied in that order, which lets a single
    // setting override either of the others.
    juce::MemoryBlock stateToLoad;
    if (options.stateToLoad != juce::File())
    {
        // The size is looked at before the read, so a large file named by mistake is refused
        // without being pulled into memory.
        if (!options.stateToLoad.existsAsFile())
            result = juce::Result::fail ("the state file does not exist: " +
                                         options.stateToLoad.getFullPathName());
        else if (options.stateToLoad.getSize() > maxStateBytes)
            result = juce::Result::fail ("the state file is too large to be a state: " +
                                         options.stateToLoad.getFullPathName());
        else if (!options.stateToLoad.loadFileAsData (stateToLoad))
            result =
                juce::Result::fail ("cannot read the state file " + options.stateToLoad.getFullPathName());

        if (result.failed())
            return nullptr;
    }

    juce::String error;
    auto doubler = HostedDoubler::load (options.plugin, sampleRate, options.blockSize, error);
    if (doubler == nullptr)
    {
        result = juce::Result::fail (error);
        return nullptr;
    }

    if (!stateToLoad.isEmpty())
        if (auto loaded = doubler->loadState (stateToLoad); loaded.failed())
        {
            result =
                juce::Result::fail (options.stateToLoad.getFullPathName() + ": " + loaded.getErrorMessage());
            return nullptr;
        }

    if (options.preset != nullptr)
        if (auto applied = doubler->applyPreset (*options.preset); applied.failed())
        {
            result = applied;
            return nullptr;
        }

    // Applied one by one in the order of the command line. The first one refused discards the
    // whole doubler, so a caller never gets one that is only partly set up.
    for (const auto& [id, text] : options.settings)
        if (auto set = doubler->setParameter (id, text); set.failed())
        {
            result = set;
            return nullptr;
        }

    return doubler;
}

juce::Result RenderJob::openInput()
{
    const auto path = input.getFullPathName();

    if (input.isDirectory())
        return juce::Result::fail ("the input is a folder: " + path);
    if (!input.existsAsFile())
        return juce::Result::fail ("the input does not exist: " + path);

    // A pipe or a device would block or never end.
    struct stat info;
    if (stat (path.toRawUTF8(), &info) == 0 && !S_ISREG (info.st_mode))
        return juce::Result::fail ("the input is not a regular file: " + path);

    // Read access is checked apart, so a permission problem is not reported as a bad format.
    if (juce::FileInputStream probe (input); probe.failedToOpen())
        return juce::Result::fail ("cannot read the input " + path + ": " +
                                   probe.getStatus().getErrorMessage());

    // Tries the formats registered in the constructor. The reset also replaces a reader left by an
    // earlier check().
    reader.reset (formats.createReaderFor (input));
    if (reader == nullptr)
        return juce::Result::fail ("the input is not a WAV, AIFF or FLAC file that can be read: " + path);

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail ("the input has " + juce::String (reader->numChannels) +
                                   " channels; only mono and stereo are doubled: " + path);

    // Written as a negated range so that a NaN rate, which fails every comparison, is refused too.
    // The rate later scales the tail and divides the frame counts in the report.
    if (!(reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0) || reader->lengthInSamples < 0)
        return juce::Result::fail ("the input's header is damaged (sample rate " +
                                   juce::String (reader->sampleRate) + "): " + path);

    // An unfinished recording's header can claim far more audio than the file holds; the
    // reader would make up the rest as silence. WAV and AIFF samples take fixed room.
    inputFrames = reader->lengthInSamples;
    // Multiplied before dividing: stereo at 24 bits gives 2 * 24 / 8 = 6 bytes per frame.
    const auto bytesPerFrame = (juce::int64) (reader->numChannels * reader->bitsPerSample / 8);
#if JUCE_USE_FLAC
    const auto isFlac = reader->getFormatName() == juce::FlacAudioFormat().getFormatName();
#else
    const auto isFlac = false;
#endif
    // The file size includes the header, so the quotient is an upper bound: a stereo 24-bit file
    // of 6044 bytes holds at most 1007 frames, whatever its header claims. FLAC is left out
    // because its compressed frames have no fixed size, and the test of bytesPerFrame avoids a
    // division by zero.
    if (!isFlac && bytesPerFrame > 0 && inputFrames > input.getSize() / bytesPerFrame)
    {
        inputFrames = input.getSize() / bytesPerFrame;
        // check() can run more than once for a job; exchanging the flag prints the warning the
        // first time only.
        if (!std::exchange (lengthWarned, true))
            std::cerr << "zirel-render: the input's header claims " << reader->lengthInSamples
                      << " frames, more than the file holds; rendering at most " << inputFrames << std::endl;
    }

    return juce::Result::ok();
}

juce::Result RenderJob::checkOutputs()
{
    // Without this, the rename at the end of render() would replace the source recording with its
    // own rendering.
    if (isSameFile (output, input))
        return juce::Result::fail ("the output is the input; choose another output file: " +
                                   output.getFullPathName());

    if (auto result = checkWritableTarget (output, "output"); result.failed())
        return result;

    outputFormat = formats.findFormatForFileExtension (output.getFileExtension());
    if (outputFormat == nullptr)
        return juce::Result::fail (
            "cannot tell the output's format from its name; end it in .wav, .aiff or .flac: " +
            output.getFullPathName());

    // Among the registered formats only WAV offers 32 bits. Refusing here gives a clear message
    // before any audio is processed, where render() would only find that no writer could be made.
    if (options.floatOutput && !outputFormat->getPossibleBitDepths().contains (32))
        return juce::Result::fail ("--float needs a .wav output");

    if (options.stateToSave != juce::File())
    {
        // The state is written after the audio, so a shared path would replace the input or the
        // fresh output with it. The state that was loaded is protected in the same way.
        if (isSameFile (options.stateToSave, input) || isSameFile (options.stateToSave, output) ||
            (options.stateToLoad != juce::File() && isSameFile (options.stateToSave, options.stateToLoad)))
            return juce::Result::fail ("the state to save must go to a file of its own: " +
                                       options.stateToSave.getFullPathName());

        if (auto result = checkWritableTarget (options.stateToSave, "state file"); result.failed())
            return result;
    }

    return juce::Result::ok();
}

juce::Result RenderJob::render (HostedDoubler& doubler, std::atomic<juce::int64>* sharedProgress)
{
    const auto numInputChannels = (int)reader->numChannels;
    const auto sampleRate = reader->sampleRate;

    // Runs before any file is created, so a refused channel count or rate leaves nothing on disk.
    if (auto result = doubler.prepare (numInputChannels, sampleRate, options.blockSize); result.failed())
        return result;

    // Rounded up so that a fraction of a frame is not cut off: 0.25 s at 11025 Hz is 2756.25
    // frames and becomes 2757.
    const auto tailFrames = (juce::int64)std::ceil (doubler.getTailSeconds() * sampleRate);
    const auto totalFrames = inputFrames + tailFrames;

    // Declared before the stream and the writer, which are therefore destroyed first on an early
    // return; the file is closed by the time this object deletes it.
    juce::TemporaryFile temporary (output, juce::TemporaryFile::useHiddenFile);
    auto outcome = std::make_shared<CheckedFileOutput::Outcome>();
    auto stream = std::make_unique<CheckedFileOutput> (temporary.getFile(), outcome);
    if (!stream->openedOk())
        return juce::Result::fail ("cannot create a file beside the output: " +
                                   outcome->result.getErrorMessage());

    // The writer takes over the stream only when it is created. On null the unique_ptr still owns
    // the stream and frees it, which is why release() comes after the test.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        outputFormat->createWriterFor (stream.get(), sampleRate, 2, options.floatOutput ? 32 : 24, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + outputFormat->getFormatName() + " at " +
                                   juce::String (sampleRate) + " Hz");
    stream.release(); // the writer owns it now

    const auto startTime = juce::Time::getMillisecondCounterHiRes();
    juce::AudioBuffer<float> buffer (2, options.blockSize);
    juce::String failure;
    {
        // At 48000 Hz the bar needs more than 240000 input frames. With a shared counter it stays
        // off, so jobs running side by side do not draw over each other. The enclosing scope ends
        // the bar's line before run() or another caller can report a failure.
        ProgressBar progress (std::cerr, totalFrames,
                              sharedProgress == nullptr && !options.quiet &&
                                  (double)inputFrames > progressAfterSeconds * sampleRate);

        for (juce::int64 position = 0; position < totalFrames; position += options.blockSize)
        {
            // Asked once per block, so a request takes effect after the current block at the
            // latest.
            if (Interruption::requested())
            {
                failure = "interrupted";
                break;
            }

            const auto frames = (int)std::min<juce::int64> (options.blockSize, totalFrames - position);
            // With 700 input frames, a tail of 300 and blocks of 512, the second block starts at
            // 512, has 488 frames and takes 188 of them from the input. Further into the tail the
            // difference turns negative and is clamped to 0.
            const auto fromInput = (int)juce::jlimit<juce::int64> (0, frames, inputFrames - position);

            // Gives silence wherever read() writes nothing: the tail, the rest of the block in
            // which the input ends, and the second channel of a mono input.
            buffer.clear();
            if (fromInput > 0)
            {
                if (!reader->read (buffer.getArrayOfWritePointers(), numInputChannels, position, fromInput))
                {
                    failure = "cannot read the input after " + juce::String (position) + " frames";
                    break;
                }
                // Measured before process(), which works in place on the same memory. The silence
                // of the tail is not counted.
                inputMeter.add (buffer.getArrayOfReadPointers(), numInputChannels, (size_t)fromInput);
            }

            // Refers to the memory of buffer without copying it, cut to the frames of this block,
            // so a shorter last block does not process or write surplus samples.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, frames);
            doubler.process (block);
            outputMeter.add (block.getArrayOfReadPointers(), 2, (size_t)frames);

            if (!writer->writeFromAudioSampleBuffer (block, 0, frames))
            {
                failure = "the " + outputFormat->getFormatName() + " writer stopped";
                break;
            }

            // Counts finished blocks even if the render fails later, whereas outputFrames is set
            // only on success.
            framesRendered += frames;
            if (sharedProgress != nullptr)
                sharedProgress->fetch_add (frames);
            else
                progress.update (position + frames);
        }
    }
    doubler.release();

    writer.reset(); // finishes the header and flushes to disk
    // Taken after the writer is gone, so the time includes finishing the file, but not loading or
    // preparing the doubler.
    renderSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;

    // A failed write of the file itself says more than the writer's own failure.
    if (outcome->result.failed())
        failure = outcome->result.getErrorMessage();

    // Asked last, so nothing moves into place once an interruption has come in.
    if (failure.isEmpty() && Interruption::requested())
        failure = "interrupted";

    if (failure.isNotEmpty())
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": " + failure +
                                   " (the output was left as it was)");

    // The writer has already destroyed its stream, so the file is closed; Windows does not
    // normally let an open file be renamed.
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot move the finished output into place: " + output.getFullPathName());

    outputFrames = totalFrames;
    return juce::Result::ok();
}

void RenderJob::printReport (std::ostream& stream) const
{
    const auto rate = reader->sampleRate;
    const auto in = inputMeter.getReadings();
    const auto out = outputMeter.getReadings();
    const auto inputSeconds = (double)inputFrames / rate;
    const auto outputSeconds = (double)outputFrames / rate;

    // Two decimals apply to the seconds and the correlation. The dB values arrive from formatDb()
    // as finished text with one decimal.
    stream << std::fixed << std::setprecision (2);
    stream << "input        " << input.getFullPathName() << " ("
           << describeChannels ((int)reader->numChannels) << ", "
           << juce::String (rate, rate == std::floor (rate) ? 0 : 2) << " Hz, " << inputSeconds << " s)\n";
    stream << "output       " << output.getFullPathName() << " (stereo, "
           << (options.floatOutput ? "32-bit float" : "24-bit") << " " << outputFormat->getFormatName()
           << ", " << outputSeconds << " s)\n";
    stream << "input peak   " << formatDb (in.peakDb) << " dBFS\n";
    stream << "output peak  " << formatDb (out.peakDb) << " dBFS\n";
    stream << "correlation  " << out.correlation << "\n";
    stream << "mono drop    " << formatDb (out.monoDropDb) << " dB\n";
    // Guards the division when no time was measured. An output of 60 s rendered in 0.5 s reads
    // 120.0.
    if (renderSeconds > 0.0)
        stream << "speed        " << std::setprecision (1) << outputSeconds / renderSeconds
               << " s of audio per second\n";
}
