#pragma once

#include "editor/OstraneZirelEditor.h"
#include "plugin/OstraneZirelProcessor.h"

#include "support/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace editortest
{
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
