#include "EditorScreenChecks.h"
#include "HostWindow.h"
#include "MessagePump.h"
#include "SharedEditorTests.h"
#include "TonePlayer.h"
#include "XScreen.h"
#include "support/HostedModule.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

// Loads the built VST3 with JUCE's VST3 hosting, opens its editor in a real window on the X
// display (run under xvfb-run) and looks at what the screen shows.
namespace
{
using EditorScreenChecks::editorHeight;
using EditorScreenChecks::editorWidth;

// Points the plug-in's language preference at a fresh folder, so the user's own is never touched.
struct ScopedConfigFolder
{
    ScopedConfigFolder()
    {
        if (const auto* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = std::string (old);

        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedConfigFolder()
    {
        if (previous)
            setenv ("XDG_CONFIG_HOME", previous->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        folder.deleteRecursively();
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("zirel-hosted-config", "", false);
    std::optional<std::string> previous;
};

// The plug-in's own window is an XEmbed child of the host's, owned by the plug-in's JUCE copy, so the
// host sees it only at X level.
class XPluginWindows : public SharedEditorTests::PluginWindows
{
public:
    explicit XPluginWindows (XScreen& screenToRead) : screen (screenToRead) {}

    std::vector<XScreen::WindowArea> find (HostWindow& host)
    {
        screen.sync();
        std::vector<XScreen::WindowArea> found;
        const auto hostWindow = (unsigned long)(juce::pointer_sized_uint)host.nativeHandle();
        for (const auto& area : screen.descendantsOf (hostWindow))
            if (area.depth >= 2)
                found.push_back (area);
        return found;
    }

    int count (HostWindow& host) override { return (int)find (host).size(); }

    juce::Image grab (HostWindow& host) override
    {
        const auto plugin = find (host);
        if (plugin.empty())
            return {};
        const auto& area = plugin.front();
        EXPECT_EQ (area.width, editorWidth);
        EXPECT_EQ (area.height, editorHeight);

        const auto pixels = screen.grab (area.x, area.y, editorWidth, editorHeight);
        juce::Image image (juce::Image::RGB, editorWidth, editorHeight, false);
        for (int y = 0; y < editorHeight; ++y)
            for (int x = 0; x < editorWidth; ++x)
                image.setPixelAt (x, y, juce::Colour (pixels[(size_t)(y * editorWidth + x)]));
        return image;
    }

private:
    XScreen& screen;
};

// Process figures that grow when windows, threads, connections or memory leak.
struct ProcessFigures
{
    int openFiles = 0;
    int threads = 0;
    long residentKiB = 0;

    static ProcessFigures now()
    {
        ProcessFigures figures;
        figures.openFiles = juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFiles);

        std::ifstream status ("/proc/self/status");
        for (std::string line; std::getline (status, line);)
        {
            if (line.rfind ("Threads:", 0) == 0)
                figures.threads = std::stoi (line.substr (8));
            else if (line.rfind ("VmRSS:", 0) == 0)
                figures.residentKiB = std::stol (line.substr (6));
        }
        return figures;
    }
};

class HostedEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (screen.isOpen()) << "no X display: run under xvfb-run";
        instance = loadModule();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (44100.0, 512);
        audio = std::make_unique<TonePlayer> (*instance);
    }

    void TearDown() override
    {
        audio.reset();
        if (instance != nullptr)
            instance->releaseResources();
        window.reset();
        instance.reset();
    }

    ScopedConfigFolder config;
    XScreen screen;
    XPluginWindows pluginWindows{screen};
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<TonePlayer> audio;
    std::unique_ptr<HostWindow> window = std::make_unique<HostWindow>();
};
} // namespace

TEST_F (HostedEditorTest, ShowsTheWholeWindowWhileAudioRuns)
{
    SharedEditorTests::showsTheWholeWindowWhileAudioRuns (
        *instance, *audio, *window, pluginWindows,
        juce::File (ZIREL_SCREENSHOT_DIR).getChildFile ("editor-1000x560.png"));
}

TEST_F (HostedEditorTest, OpensAndClosesAHundredTimesWithoutLeaking)
{
    const auto openAndClose = [this]
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        window->addAndMakeVisible (*editor);
        MessagePump::runFor (40);
        editor.reset();
        MessagePump::runFor (5);
    };

    // The first windows load fonts and caches that stay for the life of the module.
    for (int i = 0; i < 10; ++i)
        openAndClose();

    MessagePump::runFor (200);
    const auto before = ProcessFigures::now();

    for (int i = 0; i < 100; ++i)
    {
        openAndClose();
        if (HasFatalFailure())
            return;
    }

    MessagePump::runFor (200);
    const auto after = ProcessFigures::now();

    EXPECT_EQ (instance->getActiveEditor(), nullptr);
    EXPECT_EQ (pluginWindows.count (*window), 0) << "no window of the plug-in is left behind";
    EXPECT_LE (after.openFiles, before.openFiles) << "open files";
    EXPECT_LE (after.threads, before.threads) << "threads";
    // Each editor decodes about 4.5 MB of images; a leaked editor would show within a few cycles.
    EXPECT_LT (after.residentKiB - before.residentKiB, 24 * 1024) << "resident memory, KiB";

    std::cout << "open files " << before.openFiles << " -> " << after.openFiles << ", threads "
              << before.threads << " -> " << after.threads << ", resident " << before.residentKiB << " -> "
              << after.residentKiB << " KiB" << std::endl;
}
