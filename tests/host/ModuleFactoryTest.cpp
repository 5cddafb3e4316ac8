#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

// Opens the module's shared object directly and reads its factory through the VST3 interfaces,
// exactly as a non-JUCE host does.
namespace
{
using namespace Steinberg;

juce::File moduleFile()
{
    return juce::File (ZIREL_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/Ostrane Zirel.so");
}

std::string hex (const TUID id)
{
    std::string out;
    for (int i = 0; i < 16; ++i)
    {
        if (i > 0 && i % 4 == 0)
            out += ' ';
        out += juce::String::toHexString ((int)(unsigned char)id[i])
                   .paddedLeft ('0', 2)
                   .toUpperCase()
                   .toStdString();
    }
    return out;
}

// The display form hosts show: four 32-bit words, each written most significant byte first.
// Outside Windows the VST3 SDK lays every word out big-endian, so the bytes read in order.
std::string displayForm (const TUID id)
{
    std::string out;
    for (int i = 0; i < 16; ++i)
    {
        if (i > 0 && i % 4 == 0)
            out += ' ';
        out += juce::String::formatted ("%02X", (unsigned char)id[i]).toStdString();
    }
    return out;
}

class ModuleFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (moduleFile().existsAsFile()) << moduleFile().getFullPathName();
        handle = dlopen (moduleFile().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();

        moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        auto getFactory = reinterpret_cast<IPluginFactory* (*)()> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (moduleEntry, nullptr);
        ASSERT_NE (moduleExit, nullptr);
        ASSERT_NE (getFactory, nullptr);

        ASSERT_TRUE (moduleEntry (handle));
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();
        if (moduleExit != nullptr)
            moduleExit();
        if (handle != nullptr)
            dlclose (handle);
    }

    void* handle = nullptr;
    bool (*moduleEntry) (void*) = nullptr;
    bool (*moduleExit)() = nullptr;
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST_F (ModuleFactory, ExportsOnlyTheLinuxEntryPoints)
{
    EXPECT_EQ (dlsym (handle, "InitDll"), nullptr);
    EXPECT_EQ (dlsym (handle, "ExitDll"), nullptr);
}

TEST_F (ModuleFactory, FactoryInformation)
{
    PFactoryInfo info{};
    ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Ostrane");
    EXPECT_STREQ (info.url, "https://ostrane.example");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ (factory->countClasses(), 2);
}

TEST_F (ModuleFactory, ClassRecords)
{
    struct ExpectedClass
    {
        const char* category;
        const char* display;
        unsigned char bytes[16];
    };
    const ExpectedClass expected[]{
        {"Audio Module Class",
         "ABCDEF01 9182FAEB 4F737472 4F7A7231",
         {0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 0x4F, 0x73, 0x74, 0x72, 0x4F, 0x7A, 0x72, 0x31}},
        {"Component Controller Class",
         "ABCDEF01 1234ABCD 4F737472 4F7A7231",
         {0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD, 0x4F, 0x73, 0x74, 0x72, 0x4F, 0x7A, 0x72, 0x31}},
    };

    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)),
               kResultOk);
    ASSERT_NE (factory2, nullptr);

    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ (factory->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&factory3)),
               kResultOk);
    ASSERT_NE (factory3, nullptr);

    for (int i = 0; i < 2; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.category);

        PClassInfo info{};
        ASSERT_EQ (factory->getClassInfo (i, &info), kResultOk);
        EXPECT_STREQ (info.category, e.category);
        EXPECT_STREQ (info.name, "Ostrane Zirel");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (displayForm (info.cid), e.display);
        EXPECT_EQ (hex (info.cid), hex (reinterpret_cast<const char*> (e.bytes)));

        PClassInfo2 info2{};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info2), kResultOk);
        EXPECT_STREQ (info2.subCategories, "Fx");
        EXPECT_STREQ (info2.vendor, "Ostrane");
        EXPECT_STREQ (info2.version, "0.0.1");
        EXPECT_STREQ (info2.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_EQ (std::memcmp (info2.cid, e.bytes, 16), 0);

        PClassInfoW infoW{};
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &infoW), kResultOk);
        EXPECT_EQ (
            juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*)infoW.name)),
            "Ostrane Zirel");
        EXPECT_EQ (std::memcmp (infoW.cid, e.bytes, 16), 0);
    }

    factory3->release();
    factory2->release();
}
