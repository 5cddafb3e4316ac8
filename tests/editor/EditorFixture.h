#pragma once

#include "editor/OstraneTooltips.h"
#include "editor/OstraneZirelEditor.h"
#include "plugin/OstraneZirelProcessor.h"

#include "support/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace juce
{
// JUCE's message loop step; builds without modal loops have no public way to pump messages.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace editortest
{
// Delivers what was posted to the message thread: button clicks from the keyboard, focus changes.
inline void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

#if JUCE_WINDOWS
// Windows finds the settings folder through the shell, not through the environment: the user's
// file (or its absence) is kept aside for a scope and put back afterwards. The Windows tests run
// one after another, so nothing else reads the file meanwhile.
class ScopedConfigFolder
{
public:
    ScopedConfigFolder()
        : file (OstraneTooltips::getSettingsFile())
        , folderExisted (file.getParentDirectory().isDirectory())
        , fileExisted (file.existsAsFile())
    {
        if (fileExisted)
            file.loadFileAsData (savedBytes);

        file.deleteFile();
    }

    ~ScopedConfigFolder()
    {
        if (fileExisted)
            file.replaceWithData (savedBytes.getData(), savedBytes.getSize());
        else if (folderExisted)
            file.deleteFile();
        else
            file.getParentDirectory().deleteRecursively();
    }

    juce::File settingsFile() const { return file; }

    void writeSettings (const std::string& bytes) const
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.data(), bytes.size());
    }

    juce::String readSettings() const { return file.loadFileAsString(); }

private:
    const juce::File file;
    const bool folderExisted, fileExisted;
    juce::MemoryBlock savedBytes;
};
#else
// Sets or clears an environment variable for a scope and puts the old value back afterwards.
class ScopedEnvironmentValue
{
public:
    ScopedEnvironmentValue (const char* variableName, const char* value) : name (variableName)
    {
        if (const auto* old = std::getenv (name))
            previous = std::string (old);

        set (value);
    }

    ~ScopedEnvironmentValue() { set (previous ? previous->c_str() : nullptr); }

    void set (const char* value)
    {
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// Points the per-user configuration folder at a fresh temporary folder, so no test reads or
// writes the real user's language preference. The name is unique across processes, since ctest
// runs the suites of one executable side by side.
class ScopedConfigFolder
{
public:
    ScopedConfigFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("zirel-config-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        configHome.set (folder.getFullPathName().toRawUTF8());
    }

    ~ScopedConfigFolder()
    {
        // A test may have made a folder read-only; give it back before removing the tree.
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            entry.getFile().setReadOnly (false);

        folder.deleteRecursively();
    }

    juce::File settingsFile() const
    {
        return folder.getChildFile ("ostrane").getChildFile ("suite-settings.txt");
    }

    void writeSettings (const std::string& bytes) const
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithData (bytes.data(), bytes.size());
    }

    juce::String readSettings() const { return settingsFile().loadFileAsString(); }

    const juce::File folder;

private:
    ScopedEnvironmentValue configHome{"XDG_CONFIG_HOME", nullptr};
    ScopedEnvironmentValue home{"HOME", std::getenv ("HOME")};
};
#endif

// Clicks with the left mouse button through a window that needs no display.
inline void click (HeadlessWindow& window, juce::Component& target)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    const auto position = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto send = [&] (juce::ModifierKeys modifiers)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };

    send ({});
    send (juce::ModifierKeys::leftButtonModifier);
    send ({});
}

// Presses a key through a window that needs no display, as the keyboard does; true when the
// window used it (a key it leaves goes on to the host).
inline bool press (HeadlessWindow& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    return peer != nullptr && peer->handleKeyPress (key);
}

// A processor with its editor, with the language preference in a temporary folder.
class EditorTest : public ::testing::Test
{
protected:
    float raw (const char* id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    void setParameter (const char* id, float rawValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }

    ScopedConfigFolder config;
    OstraneZirelProcessor processor;
    std::unique_ptr<OstraneZirelEditor> editor = std::make_unique<OstraneZirelEditor> (processor);
};
} // namespace editortest
