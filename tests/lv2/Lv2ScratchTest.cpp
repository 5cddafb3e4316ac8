/*
 * Sets LV2_PATH for this process and the children it starts, and creates and deletes the scratch
 * folder around each test.
 */
#include "Lv2ScratchTest.h"

#include <cstdlib>

void findOnlyTheBuiltBundle()
{
    setenv ("LV2_PATH", juce::File (ZIREL_LV2_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
}

void Lv2ScratchTest::SetUp()
{
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("zirel-lv2-test", "");
    ASSERT_TRUE (folder.createDirectory());
}

void Lv2ScratchTest::TearDown()
{
    folder.deleteRecursively();
}
