/*
 * Turns the command line into a RenderOptions and builds the help texts. parse() walks the
 * arguments once, storing options and collecting positional paths, then checks that the
 * combination makes sense and fills either the single input and output or the batch list. Its
 * helpers convert paths, preset names and numbers and end in failUsage() when a text cannot be
 * used, so parse() returns only with arguments it has accepted. In the result, an empty juce::File
 * or a jobs count of 0 means that the option was not given.
 */
#include "RenderOptions.h"

#include "plugin/ParameterTable.h"

#include <cstdlib>

namespace
{
constexpr int usageError = 2;

// Being noreturn lets findPreset() end in this call without returning a value. The exception
// unwinds to the ConsoleApplication handler, which prints the message and supplies the exit code.
[[noreturn]] void failUsage (const juce::String& message)
{
    juce::ConsoleApplication::fail ("zirel-render: " + message + "\n(zirel-render --help shows the usage)",
                                    usageError);
    std::abort(); // fail() always throws
}

// Relative to the working folder, taken literally: no quote stripping and no "~" expansion.
juce::File resolvePath (const juce::String& text)
{
    if (text.isEmpty())
        failUsage ("an empty path was given");

    // getChildFile() returns an absolute path as it is, and it counts a leading "~" as absolute.
    // Putting "./" in front makes "~a.wav" a file of that name in the working folder.
    return juce::File::getCurrentWorkingDirectory().getChildFile (text.startsWithChar ('~') ? "./" + text
                                                                                            : text);
}
const FactoryPreset& findPreset (const juce::String& name)
{
    // Gathered along the way only for the error message, which can then list every valid name. On
    // a match the reference leads into the preset table itself, and parse() keeps its address.
    juce::StringArray names;
    for (const auto& preset : factoryPresets)
    {
        if (name.equalsIgnoreCase (preset.name))
            return preset;
        names.add (preset.name);
    }

    failUsage ("no factory preset is called \"" + name +
               "\"; the presets are: " + names.joinIntoString (", "));
}

// Limits both --jobs and the default taken from the number of cores.
constexpr int maxJobs = 256;

int readWholeNumber (const juce::String& option, const juce::String& value, int maximum,
                     const juce::String& what)
{
    // An empty text passes containsOnly() but reads as 0, so the lower bound refuses it. Five
    // digits at most keep getIntValue() from overflowing, which also means that maximum must stay
    // below 100000. "00512" is read as 512, while "000512" is refused.
    if (!value.containsOnly ("0123456789") || value.length() > 5 || value.getIntValue() < 1 ||
        value.getIntValue() > maximum)
        failUsage (option + " expects " + what + " from 1 to " + juce::String (maximum) + ", not \"" + value +
                   "\"");
    return value.getIntValue();
}

// Several inputs go into one folder under their own names, so two of the same name would collide.
void checkDistinctNames (const juce::Array<juce::File>& inputs)
{
    // Compares each pair once. Both a/take.wav with b/take.wav and the same file given twice are
    // refused, since the later output would replace the earlier one.
    for (int i = 0; i < inputs.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (inputs[i].getFileName() == inputs[j].getFileName())
                failUsage ("two inputs would be written to the same output file " + inputs[i].getFileName() +
                           ": " + inputs[j].getFullPathName() + " and " + inputs[i].getFullPathName());
}
} // namespace

// Taken apart by hand: juce::ArgumentList trims and unquotes every argument, which would change paths.
RenderOptions RenderOptions::parse (const juce::StringArray& args, const juce::File& defaultPlugin)
{
    RenderOptions options;
    options.plugin = defaultPlugin;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& text = args.getReference (i);

        // Advances the loop's own index, so the value is not read again as an option. Whatever
        // comes next is taken, even if it starts with a dash.
        const auto nextValue = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                failUsage (text + " needs a value");
            return args[++i];
        };

        if (text == "--help" || text == "-h")
            options.helpRequested = true;
        else if (text == "--plugin")
            options.plugin = resolvePath (nextValue());
        else if (text == "--preset")
            options.preset = &findPreset (nextValue());
        else if (text == "--list-presets")
            options.presetListRequested = true;
        else if (text == "--state")
            options.stateToLoad = resolvePath (nextValue());
        else if (text == "--save-state")
            options.stateToSave = resolvePath (nextValue());
        else if (text == "--float")
            options.floatOutput = true;
        else if (text == "--quiet")
            options.quiet = true;
        else if (text == "--set")
        {
            const auto setting = nextValue();
            // An empty ID is refused here, but an empty value passes and is left for the doubler
            // to judge.
            if (!setting.containsChar ('=') || setting.upToFirstOccurrenceOf ("=", false, false).isEmpty())
                failUsage ("--set expects ID=VALUE, not \"" + setting + "\"");
            // Splits at the first "=" only, so "a=b=c" sets a to "b=c". Unlike the other options,
            // repeated settings add up, and they keep their order.
            options.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false),
                                           setting.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (text == "--block")
            options.blockSize = readWholeNumber (text, nextValue(), 65536, "a whole number of samples");
        else if (text == "-o")
            options.outputFolder = resolvePath (nextValue());
        else if (text == "--jobs")
            options.jobs = readWholeNumber (text, nextValue(), maxJobs, "a whole number of renders");
        else if (text == "--")
        {
            // Takes everything that is left as a path, which is how a file whose name starts with
            // a dash can be given. It also ends the outer loop.
            while (++i < args.size())
                positional.add (args[i]);
        }
        else if (text.startsWith ("-") && text.length() > 1)
            failUsage ("unknown option " + text);
        else
            positional.add (text);
    }

    // Leaves before the checks on paths, so help works without any input. The input and output are
    // still empty then, and a caller has to look at these two flags first. An unknown option has
    // already failed in the loop, even beside --help.
    if (options.helpRequested || options.presetListRequested)
        return options;

    // Checked after the loop, so the order of the two options does not matter.
    if (options.preset != nullptr && options.stateToLoad != juce::File())
        failUsage ("--preset and --state both set every parameter; give one of them");
    if (options.isBatch())
    {
        if (positional.isEmpty())
            failUsage ("expected one or more input files for the output folder");
        // Every input of a batch would write to the one state file.
        if (options.stateToSave != juce::File())
            failUsage ("--save-state takes a single input and output, not an output folder");

        for (const auto& path : positional)
            options.inputs.add (resolvePath (path));
        // Has to follow the loop above, as it compares the names of the resolved files.
        checkDistinctNames (options.inputs);

        // 0 can only mean that --jobs was not given, because readWholeNumber() refuses it. The
        // limits keep the default within the range the option itself allows.
        if (options.jobs == 0)
            options.jobs = juce::jlimit (1, maxJobs, juce::SystemStats::getNumCpus());
        return options;
    }

    // Outside a batch jobs therefore stays 0.
    if (options.jobs != 0)
        failUsage ("--jobs goes with an output folder (-o DIR)");

    if (positional.size() != 2)
        failUsage ("expected an input file and an output file (or -o DIR and several inputs)");

    options.input = resolvePath (positional[0]);
    options.output = resolvePath (positional[1]);
    return options;
}

juce::String RenderOptions::usage()
{
    // Reads the ids from the parameter table, so the help follows any change made there.
    const auto listParameters = []
    {
        juce::String list;
        for (const auto& entry : parameterTable)
            list << " " << entry.id;
        return list;
    };

    return juce::String (R"(Usage: zirel-render [options] INPUT OUTPUT
       zirel-render [options] -o DIR INPUT...

Doubles INPUT (WAV, AIFF or FLAC; mono or stereo; any sample rate) through the Ostrane Zirel
VST3 module and writes a stereo OUTPUT at the input's rate: the whole input plus the plug-in's
tail. The output's format follows its extension (.wav, .aif/.aiff, .flac), 24-bit by default.
With -o, every INPUT is doubled into the folder DIR under its own name, several at once; a file
that fails is named and the others are still finished.

Options:
  --plugin PATH       the VST3 bundle to load (default: the one from the build)
  --set ID=VALUE      set a parameter from its text, e.g. --set mode=Static --set detune=12
                      --set bypass=on (repeatable; applied after --preset or --state)
  --preset NAME       start from a factory preset (any letter case; see --list-presets)
  --list-presets      list the factory presets and what each is for
  --state FILE        load a saved state block first
  --save-state FILE   write the state block the render used
  --block N           block size in samples (default 512)
  -o DIR              double every INPUT into the folder DIR, keeping its name
  --jobs N            files rendered at once with -o (default: the number of cores)
  --float             32-bit float samples (WAV only)
  --quiet             no progress bar
  -h, --help          this text

Parameters:)") +
           listParameters() + "\n";
}

juce::String RenderOptions::presetList()
{
    juce::String list;
    // Pads the names to 20 columns to line up the purposes: a name of 8 letters gets 12 spaces.
    // One of 20 or more would run straight into its purpose.
    for (const auto& preset : factoryPresets)
        list << juce::String (preset.name).paddedRight (' ', 20) << preset.purpose << "\n";
    return list;
}
