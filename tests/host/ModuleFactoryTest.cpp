/*
 * Loads the built module as a shared object and checks its exports, factory information, class
 * records and preset loading. Before a test the fixture opens the library, looks up the three
 * entry points, calls ModuleEntry and only then asks for the factory; afterwards it undoes these
 * steps in reverse. Most test bodies just hand the live factory to shared check helpers.
 */
#include "FactoryChecks.h"
#include "HostLockChecks.h"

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

class ModuleFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (moduleFile().existsAsFile()) << moduleFile().getFullPathName();
        // RTLD_NOW makes an unresolved symbol fail here, with a dlerror text, and not at some
        // later call.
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
        // GoogleTest calls this even after a failed assertion in SetUp, so each step tests its
        // pointer. The factory's code lives in the library, so it is released before ModuleExit
        // and before the library is unmapped.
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
    FactoryChecks::expectFactoryInformation (*factory);
}

TEST_F (ModuleFactory, ClassRecords)
{
    // The second form of each ID is the first one's four words byte by byte, high byte first:
    // ABCDEF01 becomes AB CD EF 01.
    const FactoryChecks::ExpectedClass expected[]{
        {"Audio Module Class", "ABCDEF01 9182FAEB 4F737472 4F7A7231",
         "AB CD EF 01 91 82 FA EB 4F 73 74 72 4F 7A 72 31"},
        {"Component Controller Class", "ABCDEF01 1234ABCD 4F737472 4F7A7231",
         "AB CD EF 01 12 34 AB CD 4F 73 74 72 4F 7A 72 31"},
    };
    FactoryChecks::expectClassRecords (*factory, expected);
}

TEST_F (ModuleFactory, PresetsLoadUnderTheHostsOwnLock)
{
    // The module's own message thread tells the host; this one only waits.
    HostLockChecks::expectPresetsLoadUnderTheHostsLock (
        *factory, ZIREL_VST3_PRESET_DIR, [] (int milliseconds) { juce::Thread::sleep (milliseconds); });
}
