/*
 * Checks that text in the embedded fonts comes out at the size their typographic metrics give, and
 * that the font patching behind this changes only what it must. One test measures real glyphs
 * through the look and feel; the others work on raw bytes, using small readers for the font's
 * table directory and checksums. Unusable data must come back byte for byte.
 */
#include "ui/OstraneLookAndFeel.h"
#include "ui/PortableTypeface.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

// These run in the Windows tests too, where the typeface comes from another font engine.
namespace
{
uint32_t read32 (const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

uint16_t read16 (const uint8_t* p)
{
    return (uint16_t)((p[0] << 8) | p[1]);
}

// Adds up big-endian 32-bit words, letting the sum wrap as the font format expects. A short last
// word is padded with zeros: a length of 10 reads 4, 4 and 2 bytes.
uint32_t sfntChecksum (const uint8_t* p, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4)
    {
        uint8_t word[4] = {};
        std::memcpy (word, p + i, std::min<size_t> (4, length - i));
        sum += read32 (word);
    }
    return sum;
}

// Offset of a table's directory record, or 0.
size_t recordOf (const juce::MemoryBlock& font, const char* tag)
{
    const auto* bytes = static_cast<const uint8_t*> (font.getData());
    // The table count is at byte 4 and the 16-byte records start at byte 12, so 0 is never a real
    // record offset and can mean "not found". The block must hold a whole directory.
    for (size_t i = 0, n = read16 (bytes + 4); i < n; ++i)
        if (std::memcmp (bytes + 12 + 16 * i, tag, 4) == 0)
            return 12 + 16 * i;
    return 0;
}

struct EmbeddedFont
{
    const char* name;
    const char* data;
    int size;
    int typoAscender, typoDescender, capHeight;
};

// The order matters: the size test pairs these entries by index with its own list of fonts.
// Descenders are given as positive distances so that they can be added to the ascenders.
const EmbeddedFont embeddedFonts[]{
    {"Chakra Petch", BinaryData::ChakraPetchRegular_ttf, BinaryData::ChakraPetchRegular_ttfSize, 992, 308,
     700},
    {"VT323", BinaryData::VT323Regular_ttf, BinaryData::VT323Regular_ttfSize, 800, 200, 560},
};

// MemoryBlock's own comparison hands memcmp a null pointer when both blocks are empty.
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Sizes are compared first, so std::equal never reads past the shorter block.
    const auto* begin = static_cast<const char*> (a.getData());
    return a.getSize() == b.getSize() &&
           std::equal (begin, begin + a.getSize(), static_cast<const char*> (b.getData()));
}

juce::MemoryBlock bytesOf (const EmbeddedFont& font)
{
    return {font.data, (size_t)font.size};
}
} // namespace

// A font of height h spans the typographic ascent plus descent: a capital H is cap height / (ascent
// + descent) of it. JUCE 7's Windows typeface used the taller win metrics and drew text a quarter
// smaller.
TEST (PortableTypeface, TextHasTheSameSizeOnEveryPlatform)
{
    OstraneLookAndFeel lookAndFeel (
        {juce::Colour (0xff7fffd4), juce::Colour (0xff2bb59b), juce::Colour (0xff5ed6bc)});
    juce::Label label;
    const juce::Font fonts[]{lookAndFeel.getLabelFont (label).withHeight (100.0f),
                             lookAndFeel.getDisplayFont (100.0f)};

    for (size_t i = 0; i < std::size (embeddedFonts); ++i)
    {
        const auto& expected = embeddedFonts[i];
        SCOPED_TRACE (expected.name);
        const auto& font = fonts[i];
        // Windows names the face "Chakra Petch Regular", Linux by its family.
        ASSERT_TRUE (font.getTypefacePtr()->getName().startsWith (expected.name))
            << font.getTypefacePtr()->getName();

        // For Chakra Petch the span is 992 + 308 = 1300, so at height 100 the ascent is about 76.3
        // and a capital H about 53.8 high.
        const auto span = (float)(expected.typoAscender + expected.typoDescender);
        EXPECT_NEAR (font.getAscent(), 100.0f * (float)expected.typoAscender / span, 0.5f);

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_NEAR (outline.getBounds().getHeight(), 100.0f * (float)expected.capHeight / span, 1.0f);
    }
}

TEST (PortableTypeface, WinMetricsBecomeTheTypographicOnesWithValidChecksums)
{
    for (const auto& embedded : embeddedFonts)
    {
        SCOPED_TRACE (embedded.name);
        const auto original = bytesOf (embedded);
        const auto patched =
            PortableTypeface::withTypographicWinMetrics (original.getData(), original.getSize());
        ASSERT_EQ (patched.getSize(), original.getSize());

        const auto* bytes = static_cast<const uint8_t*> (patched.getData());
        const auto* before = static_cast<const uint8_t*> (original.getData());
        const auto os2Record = recordOf (patched, "OS/2"), headRecord = recordOf (patched, "head");
        ASSERT_NE (os2Record, 0u);
        ASSERT_NE (headRecord, 0u);
        // A directory record holds the tag, then the checksum at +4, the table's offset at +8 and
        // its length at +12.
        const auto os2 = read32 (bytes + os2Record + 8), head = read32 (bytes + headRecord + 8);

        EXPECT_EQ (read16 (bytes + os2 + 74), embedded.typoAscender);
        EXPECT_EQ (read16 (bytes + os2 + 76), embedded.typoDescender);

        // Nothing else changes: the two fields, the OS/2 checksum and the font's checksum adjustment.
        for (size_t i = 0; i < patched.getSize(); ++i)
        {
            // The head table's own directory checksum is not among the exceptions: it is defined
            // with the adjustment field taken as zero, so rewriting that field leaves it valid.
            const bool mayChange = (i >= os2 + 74 && i < os2 + 78) ||
                                   (i >= os2Record + 4 && i < os2Record + 8) ||
                                   (i >= head + 8 && i < head + 12);
            if (!mayChange)
            {
                ASSERT_EQ (bytes[i], before[i]) << "byte " << i;
            }
        }

        EXPECT_EQ (read32 (bytes + os2Record + 4),
                   sfntChecksum (bytes + os2, read32 (bytes + os2Record + 12)));
        // The adjustment field is chosen so that the whole file adds up to this fixed value, which
        // makes the sum depend on every patched byte.
        EXPECT_EQ (sfntChecksum (bytes, patched.getSize()), 0xB1B0AFBAu) << "whole-font checksum";
    }
}

TEST (PortableTypeface, DataThatIsNotAUsableFontComesBackUnchanged)
{
    const auto font = bytesOf (embeddedFonts[0]);
    const auto os2Record = recordOf (font, "OS/2");
    ASSERT_NE (os2Record, 0u);

    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> spoil;
    };
    // Each entry spoils one thing. Ten bytes are fewer than the 12-byte header, and 40 end inside
    // the second directory record (bytes 28 to 43). A table length of 60 stops short of the fields
    // at 74 to 77, and 0x7f as the top byte of the offset points about 2 GB in.
    const Case cases[]{
        {"empty", [] (juce::MemoryBlock& b) { b.setSize (0); }},
        {"cut inside the header", [] (juce::MemoryBlock& b) { b.setSize (10); }},
        {"cut inside the table directory", [] (juce::MemoryBlock& b) { b.setSize (40); }},
        {"CFF outlines", [] (juce::MemoryBlock& b) { std::memcpy (b.getData(), "OTTO", 4); }},
        {"text", [] (juce::MemoryBlock& b) { b.replaceAll ("tooltips=es\r\n", 13); }},
        {"no OS/2 table",
         [os2Record] (juce::MemoryBlock& b) { std::memcpy ((char*)b.getData() + os2Record, "XS/2", 4); }},
        {"OS/2 too short",
         [os2Record] (juce::MemoryBlock& b)
         {
             auto* length = static_cast<uint8_t*> (b.getData()) + os2Record + 12;
             length[0] = length[1] = length[2] = 0;
             length[3] = 60;
         }},
        {"table beyond the end",
         [os2Record] (juce::MemoryBlock& b) { static_cast<uint8_t*> (b.getData())[os2Record + 8] = 0x7f; }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case starts from a fresh copy, so the damage does not add up.
        auto spoilt = font;
        c.spoil (spoilt);
        EXPECT_TRUE (sameBytes (
            PortableTypeface::withTypographicWinMetrics (spoilt.getData(), spoilt.getSize()), spoilt));
    }
}
