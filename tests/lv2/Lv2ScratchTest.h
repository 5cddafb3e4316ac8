#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Points LV2_PATH at the build's LV2 folder alone, so lilv and Debian's LV2 tools find the built
// bundle and nothing the user has installed is seen or touched.
void findOnlyTheBuiltBundle();

// A test of the built bundle with an empty scratch folder of its own, deleted after the test.
class Lv2ScratchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { findOnlyTheBuiltBundle(); }

    void SetUp() override;
    void TearDown() override;

    juce::File folder;
};
