/*
 * Checks the built plug-in module from the outside: its exported entry points, the factory it
 * hands out and the version resource in its file. The fixture's tests share one sequence: the DLL
 * is loaded, its entry points are looked up, InitDll runs and only then is the factory requested;
 * teardown goes backwards. The version test skips all that and reads the resource from the file on
 * disk.
 */
#include "host/FactoryChecks.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <windows.h>

// Loads the module's DLL with LoadLibraryW and reads its factory through the VST3 interfaces, as a
// Windows host does.
namespace
{
using namespace Steinberg;

// The build's bundle, or the one ZIREL_VST3_BUNDLE names: the installer tests check the installed copy.
juce::File moduleFile()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("ZIREL_VST3_BUNDLE", ZIREL_VST3_BUNDLE))
        .getChildFile ("Contents/x86_64-win/Ostrane Zirel.vst3");
}

class WindowsModule : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests use module and
    // factory without checking them.
    void SetUp() override
    {
        ASSERT_TRUE (moduleFile().existsAsFile()) << moduleFile().getFullPathName();
        module = LoadLibraryW (moduleFile().getFullPathName().toWideCharPointer());
        ASSERT_NE (module, nullptr) << "LoadLibraryW failed: " << GetLastError();

        initDll = reinterpret_cast<bool (*)()> (GetProcAddress (module, "InitDll"));
        exitDll = reinterpret_cast<bool (*)()> (GetProcAddress (module, "ExitDll"));
        getFactory = reinterpret_cast<IPluginFactory* (*)()> (GetProcAddress (module, "GetPluginFactory"));
        ASSERT_NE (initDll, nullptr);
        ASSERT_NE (exitDll, nullptr);
        ASSERT_NE (getFactory, nullptr);

        ASSERT_TRUE (initDll());
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    // GoogleTest calls this even when SetUp stopped part-way, hence the null checks. The factory's
    // code lives in the DLL, so it is released before ExitDll, and the DLL is unloaded last.
    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();
        if (exitDll != nullptr)
            EXPECT_TRUE (exitDll());
        if (module != nullptr)
            EXPECT_TRUE (FreeLibrary (module));
    }

    HMODULE module = nullptr;
    bool (*initDll)() = nullptr;
    bool (*exitDll)() = nullptr;
    IPluginFactory* (*getFactory)() = nullptr;
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST_F (WindowsModule, ExportsTheWindowsEntryPointsOnly)
{
    // These two names are the entry points of a Linux VST3 module.
    EXPECT_EQ (GetProcAddress (module, "ModuleEntry"), nullptr);
    EXPECT_EQ (GetProcAddress (module, "ModuleExit"), nullptr);
}

TEST_F (WindowsModule, FactoryInformation)
{
    FactoryChecks::expectFactoryInformation (*factory);
}

TEST_F (WindowsModule, ClassRecordsAndIdentifiersInComOrder)
{
    // In COM order the first eight bytes are one 32-bit and two 16-bit little-endian numbers, and
    // the last eight stay as written: ABCDEF01 becomes 01 EF CD AB, 9182FAEB becomes 82 91 EB FA,
    // but 4F737472 remains 4F 73 74 72.
    const FactoryChecks::ExpectedClass expected[]{
        {"Audio Module Class", "ABCDEF01 9182FAEB 4F737472 4F7A7231",
         "01 EF CD AB 82 91 EB FA 4F 73 74 72 4F 7A 72 31"},
        {"Component Controller Class", "ABCDEF01 1234ABCD 4F737472 4F7A7231",
         "01 EF CD AB 34 12 CD AB 4F 73 74 72 4F 7A 72 31"},
    };
    FactoryChecks::expectClassRecords (*factory, expected);
}

// The version resource as Explorer's file properties and installers read it.
TEST (WindowsModuleFile, VersionResource)
{
    const auto path = moduleFile().getFullPathName();
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &handle);
    ASSERT_GT (size, 0u) << GetLastError();

    // VerQueryValueW returns pointers into this block, so it must outlive fixed and the strings
    // read below.
    juce::HeapBlock<char> data (size, true);
    ASSERT_TRUE (GetFileVersionInfoW (path.toWideCharPointer(), 0, size, data.get()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE (VerQueryValueW (data.get(), L"\\", reinterpret_cast<void**> (&fixed), &fixedSize));
    // Each half packs two 16-bit parts, the higher one first: 0 and 0, then 1 and 0, giving
    // 0.0.1.0.
    EXPECT_EQ (fixed->dwFileVersionMS, 0x00000000u);
    EXPECT_EQ (fixed->dwFileVersionLS, 0x00010000u);
    EXPECT_EQ (fixed->dwProductVersionMS, 0x00000000u);
    EXPECT_EQ (fixed->dwProductVersionLS, 0x00010000u);
    EXPECT_EQ (fixed->dwFileType, (DWORD)VFT_DLL);

    struct Field
    {
        const wchar_t* name;
        const char* value;
    };
    const Field fields[]{
        {L"CompanyName", "ostrane"}, {L"FileDescription", "Ostrane Zirel"}, {L"ProductName", "Ostrane Zirel"},
        {L"FileVersion", "0.0.1"},   {L"ProductVersion", "0.0.1"},
    };

    for (const auto& field : fields)
    {
        const auto query = juce::String ("\\StringFileInfo\\040904B0\\") + juce::String (field.name);
        wchar_t* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE (VerQueryValueW (data.get(), query.toWideCharPointer(), reinterpret_cast<void**> (&value),
                                     &length))
            << query;
        EXPECT_EQ (juce::String (value), juce::String (field.value)) << query;
    }
}
