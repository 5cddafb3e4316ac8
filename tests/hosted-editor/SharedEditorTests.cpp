/*
 * Runs one pass through a hosted editor's life: raise the trim, open the editor, pump messages
 * while audio plays, grab and check the pixels, then close it. The caller supplies an instance
 * that is already prepared and being played, since the raised trim needs a processed block to
 * reach the plug-in.
 */
#include "SharedEditorTests.h"

#include "EditorScreenChecks.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <iostream>

namespace SharedEditorTests
{
using EditorScreenChecks::editorHeight;
using EditorScreenChecks::editorWidth;

void showsTheWholeWindowWhileAudioRuns (juce::AudioPluginInstance& instance, const TonePlayer& audio,
                                        HostWindow& window, PluginWindows& windows,
                                        const juce::File& screenshot)
{
    auto* trim = EditorScreenChecks::raiseOutputTrim (instance);
    ASSERT_NE (trim, nullptr) << "no Output parameter";

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    window.addAndMakeVisible (*editor);

    // Long enough for many 33 ms ticks with audio flowing.
    MessagePump::runFor (1500);
    EXPECT_GT (audio.blocksProcessed(), 50);
    EXPECT_EQ (editor->getWidth(), editorWidth);
    EXPECT_EQ (editor->getHeight(), editorHeight);

    // Without a window there is nothing to grab, so this has to hold before the pixels are read.
    ASSERT_GT (windows.count (window), 0) << "the plug-in put no window into the host's";
    const auto image = windows.grab (window);
    // Saved ahead of the pixel checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE (EditorScreenChecks::savePng (image, screenshot));
    std::cout << "screenshot: " << screenshot.getFullPathName() << std::endl;

    EditorScreenChecks::expectWholeEditor (image);
    EXPECT_EQ (trim->getCurrentValueAsText(), "6.0");
    EditorScreenChecks::expectFaderFilledToRaisedTrim (image);

    editor.reset();
    MessagePump::runFor (100);
    EXPECT_EQ (windows.count (window), 0) << "closing the editor removes the plug-in's window";
}
} // namespace SharedEditorTests
