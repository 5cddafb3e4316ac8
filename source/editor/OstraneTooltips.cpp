#include "editor/OstraneTooltips.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <shlobj.h>
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace
{
const char* const spanishMarker = "tooltips=es";

#if !JUCE_WINDOWS
// An environment value taken as a folder only when it is an absolute path: a relative one would
// depend on the host's working folder.
juce::File absoluteFolderFrom (const char* value)
{
    if (value == nullptr || value[0] != '/')
        return {};

    return juce::File (juce::CharPointer_UTF8 (value));
}
#endif

// The per-user folder that holds the "ostrane" folder, or an empty File when there is none.
juce::File findBaseFolder()
{
#if JUCE_WINDOWS
    // The roaming application-data folder (CSIDL_APPDATA); it is not created here.
    WCHAR path[MAX_PATH] = {};

    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
        return juce::File (juce::String (path));

    return {};
#else
    // The per-user configuration folder: $XDG_CONFIG_HOME, else ~/.config.
    if (const auto configHome = absoluteFolderFrom (std::getenv ("XDG_CONFIG_HOME"));
        configHome != juce::File())
        return configHome;

    if (const auto home = absoluteFolderFrom (std::getenv ("HOME")); home != juce::File())
        return home.getChildFile (".config");

    return {};
#endif
}
} // namespace

OstraneTooltips::OstraneTooltips (juce::Component& parent) : tooltipWindow (&parent, 450)
{
    language = loadLanguage();
    langSwitch.setClickingTogglesState (false);
    showLanguageOnSwitch();
    langSwitch.onClick = [this] { flipLanguage(); };

    add (langSwitch, "Language of these hover tips: English / Spanish",
         juce::String::fromUTF8 (u8"Idioma de estos textos de ayuda: ingl\u00e9s / espa\u00f1ol"));
}

juce::File OstraneTooltips::getSettingsFile()
{
    const auto base = findBaseFolder();

    // Never a path relative to nothing: without a base there is no file.
    if (base == juce::File())
        return {};

    return base.getChildFile ("ostrane").getChildFile ("suite-settings.txt");
}

void OstraneTooltips::saveLanguage (int languageIndex)
{
    const auto file = getSettingsFile();

    if (file == juce::File())
        return;

    // Writing over a folder in the file's place would remove that folder if it were empty.
    if (file.isDirectory())
        return;

    file.getParentDirectory().createDirectory();
    file.replaceWithText (languageIndex == 1 ? "tooltips=es\r\n" : "tooltips=en\r\n", false, false, nullptr);
}

void OstraneTooltips::addText (std::function<void (const juce::String&)> applyText,
                               const juce::String& english, const juce::String& spanish)
{
    entries.push_back ({std::move (applyText), english, spanish.isEmpty() ? english : spanish});
    apply (entries.back());
}

void OstraneTooltips::showOnSliderParts (juce::Slider& slider, const juce::String& text)
{
    for (auto* child : slider.getChildren())
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (child))
            client->setTooltip (text);
}

int OstraneTooltips::loadLanguage()
{
    const auto file = getSettingsFile();

    // An empty file cannot hold the marker; skipping it also keeps a pipe or a device standing in
    // the file's place (which report no size) from being opened and blocking the window.
    if (file == juce::File() || !file.existsAsFile() || file.getSize() == 0)
        return 0;

    return file.loadFileAsString().contains (spanishMarker) ? 1 : 0;
}

void OstraneTooltips::apply (const TooltipEntry& entry) const
{
    entry.apply (language == 1 ? entry.spanish : entry.english);
}

void OstraneTooltips::flipLanguage()
{
    language = language == 0 ? 1 : 0;
    saveLanguage (language);
    showLanguageOnSwitch();

    for (const auto& entry : entries)
        apply (entry);
}

void OstraneTooltips::showLanguageOnSwitch()
{
    if (langSwitch.shownLanguage == language)
        return;

    langSwitch.shownLanguage = language;
    langSwitch.repaint();

    // The switch's value is the language it shows.
    if (auto* handler = langSwitch.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}
