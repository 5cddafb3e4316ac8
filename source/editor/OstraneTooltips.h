#pragma once

#include "editor/OstraneLangSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <type_traits>
#include <vector>

// Every hover tip of the editor in English and Spanish, the footer switch that flips between them,
// and the small per-user file that remembers the choice for the next window. The tips are also the
// controls' accessible descriptions, and other texts that follow the language (what a screen
// reader calls the displays) are registered here too, so every one of them changes on a flip.
class OstraneTooltips
{
public:
    // Adds the tooltip window to the parent as an invisible child and reads the stored language.
    explicit OstraneTooltips (juce::Component& parent);

    // Registers a component's tip in both languages and shows it in the current one at once; the
    // tip is also its accessible description. An empty Spanish text means the English one is used
    // in both.
    template <typename ComponentType>
    void add (ComponentType& component, const juce::String& english, const juce::String& spanish)
    {
        addText (
            [&component] (const juce::String& text)
            {
                component.setTooltip (text);
                component.setDescription (text);

                if constexpr (std::is_base_of_v<juce::Slider, ComponentType>)
                    showOnSliderParts (component, text);
            },
            english, spanish);
    }

    // Registers any other text that follows the language: applyText gets it in the current language
    // now and again after every flip. The same fallback to English as for the tips applies.
    void addText (std::function<void (const juce::String&)> applyText, const juce::String& english,
                  const juce::String& spanish);

    // <per-user configuration folder>/ostrane/suite-settings.txt, or an empty File when there is no
    // such folder. Nothing is created.
    static juce::File getSettingsFile();

    // Replaces the file's content with the one line for the language. Failures are ignored.
    static void saveLanguage (int languageIndex);

    // Shows the tips; the delay before a tip appears is 450 ms.
    juce::TooltipWindow tooltipWindow;

    // 0 English, 1 Spanish; read by the editor's timer for the explanation text.
    int language = 0;

    // Placed and made visible by the editor.
    OstraneLangSwitch langSwitch{"language"};

private:
    struct TooltipEntry
    {
        std::function<void (const juce::String&)> apply;
        juce::String english;
        juce::String spanish;
    };

    // A slider hands its tip to its number box (and buttons) only when it rebuilds them, so a new
    // tip has to reach them here too.
    static void showOnSliderParts (juce::Slider& slider, const juce::String& text);

    // 1 when the stored preference says Spanish, 0 in every other case.
    static int loadLanguage();

    void apply (const TooltipEntry& entry) const;
    void flipLanguage();
    void showLanguageOnSwitch();

    std::vector<TooltipEntry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstraneTooltips)
};
