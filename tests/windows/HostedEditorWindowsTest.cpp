#include "UiaReader.h"
#include "hosted-editor/EditorScreenChecks.h"
#include "hosted-editor/HostWindow.h"
#include "hosted-editor/MessagePump.h"
#include "hosted-editor/SharedEditorTests.h"
#include "hosted-editor/TonePlayer.h"
#include "support/HostedModule.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Loads the built module with JUCE's VST3 hosting, opens its editor in a real window (under Wine
// on a virtual X display) and reads back what the plug-in's window shows.
namespace
{
using EditorScreenChecks::editorHeight;
using EditorScreenChecks::editorWidth;

// Visible windows with the editor's size below the host's window, outermost first (the host's
// container for the editor, then the plug-in's own window).
std::vector<HWND> pluginWindowsIn (HWND host)
{
    std::vector<HWND> found;
    EnumChildWindows (
        host,
        [] (HWND child, LPARAM list) -> BOOL
        {
            RECT client{};
            if (IsWindowVisible (child) && GetClientRect (child, &client) &&
                client.right - client.left == editorWidth && client.bottom - client.top == editorHeight)
                reinterpret_cast<std::vector<HWND>*> (list)->push_back (child);
            return TRUE;
        },
        reinterpret_cast<LPARAM> (&found));
    return found;
}

// Copies a window's pixels the way screen-capture tools do: BitBlt from its device context.
juce::Image grabWindow (HWND window)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = editorWidth;
    info.bmiHeader.biHeight = -editorHeight; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    juce::Image image (juce::Image::RGB, editorWidth, editorHeight, true);
    const auto source = GetDC (window);
    const auto memory = CreateCompatibleDC (source);
    void* bits = nullptr;
    const auto bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    if (bitmap != nullptr)
    {
        const auto previous = SelectObject (memory, bitmap);
        BitBlt (memory, 0, 0, editorWidth, editorHeight, source, 0, 0, SRCCOPY);
        GdiFlush();

        const auto* pixels = static_cast<const juce::uint32*> (bits);
        for (int y = 0; y < editorHeight; ++y)
            for (int x = 0; x < editorWidth; ++x)
                image.setPixelAt (x, y, juce::Colour (0xff000000u | pixels[y * editorWidth + x]));

        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (window, source);
    return image;
}

HWND handleOf (HostWindow& host)
{
    return static_cast<HWND> (host.nativeHandle());
}

class Win32PluginWindows : public SharedEditorTests::PluginWindows
{
public:
    int count (HostWindow& host) override { return (int)pluginWindowsIn (handleOf (host)).size(); }

    juce::Image grab (HostWindow& host) override
    {
        // JUCE 7.0.5 holds a window's repaints until the display's next vertical blank, which Wine's
        // DXGI never reports (WaitForVBlank is not implemented there), so what the timer changed
        // stays unpainted under Wine. The host repaints the whole window, as it does when
        // uncovering it.
        RedrawWindow (handleOf (host), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        MessagePump::runFor (100);

        // The innermost one: the plug-in's own window inside the host's container window.
        const auto plugin = pluginWindowsIn (handleOf (host));
        return plugin.empty() ? juce::Image() : grabWindow (plugin.back());
    }
};
} // namespace

TEST (WindowsHostedEditor, ShowsTheWholeWindowWhileAudioRuns)
{
    auto instance = loadModule();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);
    auto audio = std::make_unique<TonePlayer> (*instance);
    auto window = std::make_unique<HostWindow>();
    Win32PluginWindows windows;

    SharedEditorTests::showsTheWholeWindowWhileAudioRuns (
        *instance, *audio, *window, windows,
        juce::File (ZIREL_SCREENSHOT_DIR).getChildFile ("editor-win-1000x560.png"));

    audio.reset();
    instance->releaseResources();
    window.reset();
    instance.reset();
}

// A screen reader on Windows finds the editor through the module's own UI Automation provider.
// Wine answers for the plug-in window's element only (see UiaReader), so the controls' names,
// roles and values are read in process, through the same handlers, by the editor access tests.
TEST (WindowsHostedEditor, AScreenReaderFindsTheEditorThroughUIAutomation)
{
    auto instance = loadModule();
    ASSERT_NE (instance, nullptr);
    auto window = std::make_unique<HostWindow>();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    window->addAndMakeVisible (*editor);
    MessagePump::runFor (300);

    const auto plugin = pluginWindowsIn (handleOf (*window));
    ASSERT_FALSE (plugin.empty()) << "the plug-in put no window into the host's";

    // Asked from a thread of its own while this one, the window's, answers.
    struct Reading
    {
        UiaReader::Element element;
        std::string failure;
        std::atomic<bool> done{false};
    };
    auto reading = std::make_shared<Reading>();
    std::thread client (
        [reading, window = plugin.back()]
        {
            reading->element = UiaReader::elementOf (window, reading->failure);
            reading->done = true;
        });

    for (int waited = 0; waited < 60000 && !reading->done; waited += 20)
        MessagePump::runFor (20);

    if (!reading->done)
    {
        client.detach();
        FAIL() << "UI Automation did not answer within 60 s";
    }

    client.join();
    EXPECT_TRUE (reading->failure.empty()) << reading->failure;
    EXPECT_EQ (reading->element.name, L"Ostrane Zirel");
    EXPECT_NE (reading->element.controlType, 0);

    editor.reset();
    MessagePump::runFor (100);
}
