#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <windows.h>

#include <cstring>

// Loads the module's DLL with LoadLibraryW and reads its factory through the VST3 interfaces, as a
// Windows host does.
namespace
{
using namespace Steinberg;

juce::File moduleFile()
{
    return juce::File (ZIREL_VST3_BUNDLE).getChildFile ("Contents/x86_64-win/Ostrane Zirel.vst3");
}

std::string bytesOf (const char* id)
{
    std::string out;
    for (int i = 0; i < 16; ++i)
        out += juce::String::formatted (i == 0 ? "%02X" : " %02X", (unsigned char)id[i]).toStdString();
    return out;
}

// The display form hosts show: four 32-bit words, most significant byte first. In the Windows
// (COM) layout the first word is little-endian, the second is two little-endian halves, and the
// last two words are big-endian.
std::string displayForm (const TUID id)
{
    const auto* b = reinterpret_cast<const unsigned char*> (id);
    return juce::String::formatted ("%02X%02X%02X%02X %02X%02X%02X%02X %02X%02X%02X%02X %02X%02X%02X%02X",
                                    b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11],
                                    b[12], b[13], b[14], b[15])
        .toStdString();
}

class WindowsModule : public ::testing::Test
{
protected:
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
    EXPECT_EQ (GetProcAddress (module, "ModuleEntry"), nullptr);
    EXPECT_EQ (GetProcAddress (module, "ModuleExit"), nullptr);
}

TEST_F (WindowsModule, FactoryInformation)
{
    PFactoryInfo info{};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Ostrane");
    EXPECT_STREQ (info.url, "https://ostrane.example");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ (factory->countClasses(), 2);
}

TEST_F (WindowsModule, ClassRecordsAndIdentifiersInComOrder)
{
    struct ExpectedClass
    {
        const char* category;
        const char* display;
        const char* bytes;
    };
    const ExpectedClass expected[]{
        {"Audio Module Class", "ABCDEF01 9182FAEB 4F737472 4F7A7231",
         "01 EF CD AB 82 91 EB FA 4F 73 74 72 4F 7A 72 31"},
        {"Component Controller Class", "ABCDEF01 1234ABCD 4F737472 4F7A7231",
         "01 EF CD AB 34 12 CD AB 4F 73 74 72 4F 7A 72 31"},
    };

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)),
               kResultOk);
    ASSERT_NE (factory2, nullptr);

    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&factory3)),
               kResultOk);
    ASSERT_NE (factory3, nullptr);

    // Only indices below countClasses(), as hosts ask: JUCE 7.0.5's factory reads its class list
    // without checking the index, so asking for one more reads past the list's end.
    ASSERT_EQ (factory->countClasses(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.category);

        PClassInfo info{};
        ASSERT_EQ (factory->getClassInfo (i, &info), kResultOk);
        EXPECT_STREQ (info.category, e.category);
        EXPECT_STREQ (info.name, "Ostrane Zirel");
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (displayForm (info.cid), e.display);
        EXPECT_EQ (bytesOf (info.cid), e.bytes);

        PClassInfo2 info2{};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info2), kResultOk);
        EXPECT_STREQ (info2.category, e.category);
        EXPECT_STREQ (info2.subCategories, "Fx");
        EXPECT_STREQ (info2.vendor, "Ostrane");
        EXPECT_STREQ (info2.version, "0.0.1");
        EXPECT_STREQ (info2.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_EQ (bytesOf (info2.cid), e.bytes);

        PClassInfoW infoW{};
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &infoW), kResultOk);
        EXPECT_EQ (
            juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*)infoW.name)),
            "Ostrane Zirel");
        EXPECT_EQ (
            juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*)infoW.vendor)),
            "Ostrane");
        EXPECT_EQ (bytesOf (infoW.cid), e.bytes);
    }

    factory3->release();
    factory2->release();
}

// The version resource as Explorer's file properties and installers read it.
TEST (WindowsModuleFile, VersionResource)
{
    const auto path = moduleFile().getFullPathName();
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &handle);
    ASSERT_GT (size, 0u) << GetLastError();

    juce::HeapBlock<char> data (size, true);
    ASSERT_TRUE (GetFileVersionInfoW (path.toWideCharPointer(), 0, size, data.get()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE (VerQueryValueW (data.get(), L"\\", reinterpret_cast<void**> (&fixed), &fixedSize));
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
