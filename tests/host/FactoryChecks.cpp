/*
 * Reads a VST3 module's factory through three generations of its interface and compares the
 * records with fixed expectations. Class identifiers are compared as text in two forms: their
 * bytes in memory order, and the form hosts display, for which the platform's byte layout is
 * undone first. The class loop asks all three interfaces for the same index, so they must agree on
 * identifier and order. A failed ASSERT ends the function it stands in, because what follows would
 * read a record that was not filled.
 */
#include "FactoryChecks.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
using namespace Steinberg;

std::string bytesOf (const char* id)
{
    std::string out;
    // The cast keeps a byte such as 0xAB from being sign-extended: as a negative char it would
    // print FFFFFFAB. Separators precede bytes 1 to 15, so the result has 47 characters.
    for (int i = 0; i < 16; ++i)
        out += juce::String::formatted (i == 0 ? "%02X" : " %02X", (unsigned char)id[i]).toStdString();
    return out;
}

juce::String fromUtf16 (const char16* text)
{
    return juce::String (
        juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

namespace FactoryChecks
{
std::string displayForm (const TUID id)
{
    const auto* b = reinterpret_cast<const unsigned char*> (id);
#if defined(_WIN32)
    // COM layout: the first word little-endian, the second as two little-endian halves, the last
    // two big-endian.
    const int order[16]{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    const int order[16]{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    std::string out;
    // The space goes before bytes 4, 8 and 12, giving four words of eight digits. On Windows,
    // memory starting 78 56 34 12 comes out as 12345678.
    for (int i = 0; i < 16; ++i)
        out += juce::String::formatted (i > 0 && i % 4 == 0 ? " %02X" : "%02X", b[order[i]]).toStdString();
    return out;
}

void expectFactoryInformation (IPluginFactory& factory)
{
    PFactoryInfo info{};
    ASSERT_EQ (factory.getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Ostrane");
    EXPECT_STREQ (info.url, "https://ostrane.example");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ (factory.countClasses(), 2);
}

// expected follows the factory's own class order. The array's length is part of its type, so a
// caller can't pass more or fewer than two.
void expectClassRecords (IPluginFactory& factory, const ExpectedClass (&expected)[2])
{
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory.queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)),
               kResultOk);
    ASSERT_NE (factory2, nullptr);

    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ (factory.queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&factory3)),
               kResultOk);
    ASSERT_NE (factory3, nullptr);

    // Only indices below countClasses(), as hosts ask: JUCE 7.0.5's factory reads its class list
    // without checking the index, so asking for one more reads past the list's end.
    ASSERT_EQ (factory.countClasses(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.category);

        PClassInfo info{};
        ASSERT_EQ (factory.getClassInfo (i, &info), kResultOk);
        EXPECT_STREQ (info.category, e.category);
        EXPECT_STREQ (info.name, "Ostrane Zirel");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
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
        EXPECT_EQ (fromUtf16 (infoW.name), "Ostrane Zirel");
        EXPECT_EQ (fromUtf16 (infoW.vendor), "Ostrane");
        EXPECT_EQ (bytesOf (infoW.cid), e.bytes);
    }

    // Gives back the references the two queryInterface calls added; factory itself stays the
    // caller's.
    factory3->release();
    factory2->release();
}
} // namespace FactoryChecks
