#pragma once

#include "HostWindow.h"
#include "TonePlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The hosted-editor tests that every platform's host runs alike; what differs between platforms is
// how the host finds the plug-in's window inside its own and reads its pixels.
namespace SharedEditorTests
{
class PluginWindows
{
public:
    virtual ~PluginWindows() = default;

    // The plug-in's windows of the editor's size inside the host's window.
    virtual int count (HostWindow& host) = 0;

    // What the plug-in's own window shows now, editor-sized.
    virtual juce::Image grab (HostWindow& host) = 0;
};

// Opens the editor of a prepared instance in the host's window while the player runs audio through
// it, and checks that the whole window shows at its size with the raised trim on its fader (the
// grab is saved as screenshot), and that closing the editor removes the plug-in's window.
void showsTheWholeWindowWhileAudioRuns (juce::AudioPluginInstance& instance, const TonePlayer& audio,
                                        HostWindow& window, PluginWindows& windows,
                                        const juce::File& screenshot);
} // namespace SharedEditorTests
