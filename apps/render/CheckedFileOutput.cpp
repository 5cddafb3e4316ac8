#include "CheckedFileOutput.h"

CheckedFileOutput::CheckedFileOutput (const juce::File& file, std::shared_ptr<Outcome> outcomeIn)
    : stream (file, 0), outcome (std::move (outcomeIn))
{
    if (!stream.openedOk())
        noteFailure ("cannot create the file");
}

CheckedFileOutput::~CheckedFileOutput()
{
    flush();
}

bool CheckedFileOutput::openedOk() const
{
    return stream.openedOk();
}

void CheckedFileOutput::flush()
{
    stream.flush();
    if (stream.getStatus().failed())
        noteFailure ({});
}

bool CheckedFileOutput::setPosition (juce::int64 newPosition)
{
    if (stream.setPosition (newPosition))
        return true;

    noteFailure ("cannot seek in the file");
    return false;
}

juce::int64 CheckedFileOutput::getPosition()
{
    return stream.getPosition();
}

bool CheckedFileOutput::write (const void* data, size_t numBytes)
{
    // A short write is retried for the rest: that either finishes or fails with the reason.
    auto* bytes = static_cast<const char*> (data);
    while (numBytes > 0)
    {
        const auto before = stream.getPosition();
        stream.write (bytes, numBytes); // false for a short write too; the position tells how far it got
        const auto written = (size_t)(stream.getPosition() - before);

        if (written == 0)
        {
            noteFailure ("the disk is full");
            return false;
        }

        bytes += written;
        numBytes -= written;
    }

    return true;
}

void CheckedFileOutput::noteFailure (const juce::String& fallbackMessage)
{
    // The first failure is the cause; later ones follow from it.
    if (outcome->result.failed())
        return;

    const auto& status = stream.getStatus();
    outcome->result = juce::Result::fail (status.failed() ? status.getErrorMessage() : fallbackMessage);
}
