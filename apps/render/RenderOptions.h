#pragma once

#include "plugin/FactoryPresets.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// What one run of zirel-render is asked to do, read from its command line.
struct RenderOptions
{
    // One input and its output file, or (with -o) several inputs doubled into outputFolder
    // under their own names.
    juce::File input;
    juce::File output;
    juce::Array<juce::File> inputs;
    juce::File outputFolder;
    int jobs = 0; // parallel renders of several inputs; the number of cores when not given
    juce::File plugin;
    juce::File stateToLoad;
    juce::File stateToSave;
    const FactoryPreset* preset = nullptr;
    std::vector<std::pair<juce::String, juce::String>> settings;
    int blockSize = 512;
    bool floatOutput = false;
    bool quiet = false;
    bool helpRequested = false;
    bool presetListRequested = false;

    bool isBatch() const { return outputFolder != juce::File(); }

    // The arguments exactly as given (argv without the program), decoded as UTF-8; stops with
    // ConsoleApplication::fail (exit code 2) on anything it cannot read.
    static RenderOptions parse (const juce::StringArray& arguments, const juce::File& defaultPlugin);

    static juce::String usage();

    // One line per factory preset: its name and what it is for.
    static juce::String presetList();
};
