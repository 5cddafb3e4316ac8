#pragma once

#include "RenderOptions.h"
#include "WholeFileMeter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iosfwd>

// One offline render: checks every path first, loads the module, applies the state and the
// settings, runs the input and the plug-in's tail through it and writes the output beside its
// target, moving it into place only when it is complete. Failures come back as one message.
class RenderJob
{
public:
    explicit RenderJob (const RenderOptions& options);

    juce::Result run();

    void printReport (std::ostream& stream) const;

private:
    juce::Result openInput();
    juce::Result checkOutputs();
    juce::Result render (class HostedDoubler& doubler);

    const RenderOptions& options;
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioFormat* outputFormat = nullptr;

    WholeFileMeter inputMeter, outputMeter;
    juce::int64 inputFrames = 0, outputFrames = 0;
    double renderSeconds = 0.0;
};
