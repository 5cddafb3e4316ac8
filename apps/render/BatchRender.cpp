#include "BatchRender.h"

#include "HostedDoubler.h"
#include "Interruption.h"
#include "ProgressBar.h"
#include "RenderJob.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <sstream>
#include <thread>

namespace
{
// As for a single file: progress is drawn only for more audio than this, all files together.
constexpr double progressAfterSeconds = 5.0;
constexpr int progressIntervalMs = 100;

struct FileRender
{
    std::unique_ptr<RenderJob> job;
    juce::Result result = juce::Result::ok();
    double sampleRate = 0.0;
    juce::int64 plannedFrames = 0; // input and tail, as the progress bar counts them
    std::string report;
};

// Redraws the shared bar from the message thread while the renders add their frames.
class ProgressTimer : public juce::Timer
{
public:
    ProgressTimer (ProgressBar& barIn, const std::atomic<juce::int64>& doneIn) : bar (barIn), done (doneIn)
    {
        startTimer (progressIntervalMs);
    }

    ~ProgressTimer() override { stopTimer(); }

    void timerCallback() override { bar.update (done.load()); }

private:
    ProgressBar& bar;
    const std::atomic<juce::int64>& done;
};
} // namespace

BatchRender::BatchRender (const RenderOptions& optionsIn) : options (optionsIn) {}

int BatchRender::run (std::ostream& out, std::ostream& err)
{
    if (!options.outputFolder.isDirectory())
    {
        err << "zirel-render: the output folder does not exist or is not a folder: "
            << options.outputFolder.getFullPathName() << std::endl;
        return 1;
    }

    // Every path is checked before anything is loaded, so a bad file costs nothing. Inputs are
    // closed again until their turn: a session of takes can hold more files than the process
    // may keep open.
    std::vector<FileRender> files (static_cast<size_t> (options.inputs.size()));
    std::vector<size_t> toRender;
    juce::int64 totalFrames = 0;
    double maxRate = 0.0, inputSeconds = 0.0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        const auto& input = options.inputs.getReference ((int)i);
        auto& file = files[i];
        file.job = std::make_unique<RenderJob> (options, input,
                                                options.outputFolder.getChildFile (input.getFileName()));
        file.result = file.job->check();
        if (file.result.wasOk())
        {
            toRender.push_back (i);
            file.sampleRate = file.job->getSampleRate();
            inputSeconds += (double)file.job->getInputFrames() / file.sampleRate;
            maxRate = std::max (maxRate, file.sampleRate);
        }
        file.job->closeInput();
    }

    std::vector<std::unique_ptr<HostedDoubler>> doublers;
    if (!toRender.empty())
    {
        const auto count = std::min (toRender.size(), (size_t)options.jobs);
        for (size_t i = 0; i < count; ++i)
        {
            auto result = juce::Result::ok();
            doublers.push_back (RenderJob::loadDoubler (options, maxRate, result));
            if (doublers.back() == nullptr)
            {
                err << "zirel-render: " << result.getErrorMessage() << std::endl;
                return 1;
            }
        }
    }

    // The tail is the same length of time after every file.
    for (const auto i : toRender)
    {
        auto& file = files[i];
        file.plannedFrames = file.job->getInputFrames() +
                             (juce::int64)std::ceil (doublers.front()->getTailSeconds() * file.sampleRate);
        totalFrames += file.plannedFrames;
    }

    std::atomic<juce::int64> framesDone{0};
    std::atomic<size_t> nextFile{0};
    std::atomic<size_t> rendersRunning{doublers.size()};
    std::vector<std::thread> renders;
    {
        ProgressBar bar (err, totalFrames, !options.quiet && inputSeconds > progressAfterSeconds);
        ProgressTimer timer (bar, framesDone);

        for (auto& doubler : doublers)
            renders.emplace_back (
                [&, doubler = doubler.get()]
                {
                    for (auto n = nextFile++; n < toRender.size(); n = nextFile++)
                    {
                        auto& file = files[toRender[n]];
                        if (Interruption::requested())
                            file.result = juce::Result::fail ("interrupted");
                        else if (file.result = file.job->check(); file.result.wasOk())
                            file.result = file.job->render (*doubler, &framesDone);

                        // A file ended early, or a tail a frame off the plan, moves the bar to its share.
                        framesDone += file.plannedFrames - file.job->getFramesRendered();

                        if (file.result.wasOk())
                        {
                            std::ostringstream report;
                            file.job->printReport (report);
                            file.report = report.str();
                        }
                        file.job->closeInput();
                    }

                    if (--rendersRunning == 0)
                        juce::MessageManager::getInstance()->stopDispatchLoop();
                });

        // The renders hand the module's set-up calls to this thread, which serves them here.
        if (!renders.empty())
            juce::MessageManager::getInstance()->runDispatchLoop();

        for (auto& render : renders)
            render.join();

        bar.update (framesDone.load());
    }

    auto failures = 0;
    for (const auto& file : files)
    {
        if (file.result.failed())
            ++failures;
        else
            out << (&file == &files.front() ? "" : "\n") << file.report;
    }
    out << std::flush;

    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].result.failed())
            err << "zirel-render: failed " << options.inputs[(int)i].getFullPathName() << ": "
                << files[i].result.getErrorMessage() << "\n";

    if (failures > 0)
        err << "zirel-render: " << failures << " of " << files.size() << " files failed" << std::endl;

    return failures > 0 ? 1 : 0;
}
