/*
 * Scans the built VST3 for its plug-in descriptions, then creates an instance from the single one
 * it expects. Failures are recorded without stopping the test, so callers must check for null
 * before using the result.
 */
#include "HostedModule.h"

#include <gtest/gtest.h>

std::unique_ptr<juce::AudioPluginInstance> loadModule (juce::PluginDescription* descriptionOut)
{
    const juce::File bundle (ZIREL_VST3_BUNDLE);
#if JUCE_WINDOWS
    // JUCE 7.0.5 loads a Windows module by its DLL, not by its bundle.
    const auto file = bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
#else
    const auto file = bundle;
#endif

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, file.getFullPathName());
    if (found.size() != 1)
    {
        ADD_FAILURE() << found.size() << " plug-ins found in " << file.getFullPathName();
        return nullptr;
    }

    // Copied before the instance is made, so the caller has the description even if creation
    // fails; found deletes its own objects on return.
    if (descriptionOut != nullptr)
        *descriptionOut = *found[0];

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 512, error);
    if (instance == nullptr)
        ADD_FAILURE() << "no instance: " << error;
    return instance;
}
