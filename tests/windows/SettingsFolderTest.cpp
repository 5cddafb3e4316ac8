#include "editor/OstraneTooltips.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

// The language preference lives in the roaming application-data folder of the Windows user.
namespace
{
juce::File roamingAppData()
{
    WCHAR path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
        return {};
    return juce::File (juce::String (path));
}

// The language a newly opened window starts with, read from the file.
int startingLanguage()
{
    juce::Component parent;
    const OstraneTooltips tooltips (parent);
    return tooltips.language;
}
} // namespace

TEST (WindowsSettingsFolder, TheFileIsInTheRoamingApplicationDataFolder)
{
    const auto appData = roamingAppData();
    ASSERT_NE (appData, juce::File());
    EXPECT_EQ (appData, juce::File (juce::SystemStats::getEnvironmentVariable ("APPDATA", {})));
    EXPECT_EQ (OstraneTooltips::getSettingsFile(), appData.getChildFile ("ostrane\\suite-settings.txt"));
}

// Ends on Spanish, so the file stays in the prefix for the check made from outside Wine.
TEST (WindowsSettingsFolder, TheLanguageChoiceRoundTripsThroughTheFile)
{
    const auto file = OstraneTooltips::getSettingsFile();
    file.getParentDirectory().deleteRecursively();
    EXPECT_EQ (startingLanguage(), 0) << "no file means English";

    struct Step
    {
        int language;
        const char* text;
    };
    for (const auto& step :
         {Step{1, "tooltips=es\r\n"}, Step{0, "tooltips=en\r\n"}, Step{1, "tooltips=es\r\n"}})
    {
        OstraneTooltips::saveLanguage (step.language);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_EQ (file.loadFileAsString(), step.text);
        EXPECT_EQ (startingLanguage(), step.language);
    }
}
