#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A file stream for audio writers that notices every failed or short write, including those
// of the header rewrite and the final flush that happen inside the writer's destructor. The
// writers own their stream, so the outcome is kept in a record that outlives it.
class CheckedFileOutput : public juce::OutputStream
{
public:
    struct Outcome
    {
        juce::Result result = juce::Result::ok();
    };

    CheckedFileOutput (const juce::File& file, std::shared_ptr<Outcome> outcome);
    ~CheckedFileOutput() override;

    bool openedOk() const;

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

private:
    void noteFailure (const juce::String& fallbackMessage);

    // Unbuffered, so every write reaches the file at once and a short one shows in the position.
    juce::FileOutputStream stream;
    std::shared_ptr<Outcome> outcome;
};
