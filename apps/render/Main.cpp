// zirel-render: doubles audio files offline through the built Ostrane Zirel VST3 module.
#include "BatchRender.h"
#include "Interruption.h"
#include "RenderJob.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstring>
#include <iostream>

namespace
{
// The bundle from the build tree; once that is gone, the one installed.
juce::File defaultPlugin()
{
    const juce::File built (juce::CharPointer_UTF8 (ZIREL_VST3_BUNDLE));
    if (built.exists())
        return built;

#if JUCE_WINDOWS
    // Beside the program, as the release archive has it; else where Windows hosts look for VST3s.
    const auto beside = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getSiblingFile ("Ostrane Zirel.vst3");
    if (beside.exists())
        return beside;

    return juce::File (juce::SystemStats::getEnvironmentVariable ("CommonProgramFiles",
                                                                  "C:\\Program Files\\Common Files"))
        .getChildFile ("VST3")
        .getChildFile ("Ostrane Zirel.vst3");
#else
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".vst3/Ostrane Zirel.vst3");
#endif
}

#if JUCE_WINDOWS
// main() gets its arguments in the ANSI code page; the wide command line holds every path whole.
juce::StringArray decodeArguments (int, char*[])
{
    return juce::JUCEApplicationBase::getCommandLineParameterArray();
}
#else
juce::StringArray decodeArguments (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        const auto text = juce::String::fromUTF8 (argv[i]);

        // A path that is not UTF-8 would name another file after decoding.
        if (std::strcmp (text.toRawUTF8(), argv[i]) != 0)
            juce::ConsoleApplication::fail (
                "zirel-render: argument " + juce::String (i) + " is not valid UTF-8", 2);

        arguments.add (text);
    }
    return arguments;
}
#endif
} // namespace

int main (int argc, char* argv[])
{
#ifdef SIGXFSZ
    // A file-size limit then fails the write with a message instead of killing the process.
    std::signal (SIGXFSZ, SIG_IGN);
#endif

    // JUCE's VST3 hosting expects a message thread; this one serves.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Unfinished files are deleted and targets left alone when the user stops a render. Set after
    // JUCE's start, whose message thread may set a Ctrl-C handler of its own.
    Interruption::watch();

    return juce::ConsoleApplication::invokeCatchingFailures (
        [&]
        {
            const auto options = RenderOptions::parse (decodeArguments (argc, argv), defaultPlugin());
            if (options.helpRequested)
            {
                std::cout << RenderOptions::usage();
                return 0;
            }
            if (options.presetListRequested)
            {
                std::cout << RenderOptions::presetList();
                return 0;
            }

            if (options.isBatch())
            {
                const auto exitCode = BatchRender (options).run (std::cout, std::cerr);
                if (Interruption::requested())
                    Interruption::endProcess();
                return exitCode;
            }

            RenderJob job (options, options.input, options.output);
            if (const auto result = job.run(); result.failed())
            {
                std::cerr << "zirel-render: " << result.getErrorMessage() << std::endl;
                if (Interruption::requested())
                    Interruption::endProcess();
                return 1;
            }

            job.printReport (std::cout);
            return 0;
        });
}
