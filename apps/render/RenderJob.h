#pragma once

#include "RenderOptions.h"
#include "WholeFileMeter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <iosfwd>

class HostedDoubler;

// One offline render: checks every path first, loads the module, applies the state and the
// settings, runs the input and the plug-in's tail through it and writes the output beside its
// target, moving it into place only when it is complete. Failures come back as one message.
class RenderJob
{
public:
    RenderJob (const RenderOptions& options, const juce::File& input, const juce::File& output);

    // The whole run for a single input: checks, loads the module, renders, saves the state.
    juce::Result run();

    // Opens the input and checks the output's path and format; again after closeInput().
    juce::Result check();
    void closeInput();
    juce::int64 getInputFrames() const { return inputFrames; }
    juce::int64 getFramesRendered() const { return framesRendered; }
    double getSampleRate() const;

    // Renders through a doubler that is loaded and set up already. The frames done are added to
    // sharedProgress if there is one; otherwise the job draws its own progress bar.
    juce::Result render (HostedDoubler& doubler, std::atomic<juce::int64>* sharedProgress);

    void printReport (std::ostream& stream) const;

    // The module loaded from options.plugin with the state and the settings of options applied.
    static std::unique_ptr<HostedDoubler> loadDoubler (const RenderOptions& options, double sampleRate,
                                                       juce::Result& result);

private:
    juce::Result openInput();
    juce::Result checkOutputs();

    const RenderOptions& options;
    const juce::File input, output;
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioFormat* outputFormat = nullptr;

    WholeFileMeter inputMeter, outputMeter;
    juce::int64 inputFrames = 0, outputFrames = 0, framesRendered = 0;
    double renderSeconds = 0.0;
    bool lengthWarned = false;
};
