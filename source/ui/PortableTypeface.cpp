#include "ui/PortableTypeface.h"

#include <cstring>

namespace
{
// Tables are big-endian; every read is checked against the data's end by the caller.
uint16_t read16 (const uint8_t* p)
{
    return (uint16_t)((p[0] << 8) | p[1]);
}

uint32_t read32 (const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

void write16 (uint8_t* p, uint16_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}

void write32 (uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (uint8_t)(v >> (24 - 8 * i));
}

// The sfnt checksum: the sum of the big-endian 32-bit words, the last one padded with zeros.
uint32_t checksum (const uint8_t* p, size_t length)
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

struct Table
{
    size_t record = 0, offset = 0, length = 0;
};
} // namespace

juce::Typeface::Ptr PortableTypeface::create (const void* data, size_t size)
{
#if JUCE_WINDOWS
    const auto font = withTypographicWinMetrics (data, size);
    auto typeface = juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
#else
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);
#endif

    // JUCE 7 always returns a typeface; one whose data did not load has no family name.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;

    return typeface;
}

juce::MemoryBlock PortableTypeface::withTypographicWinMetrics (const void* data, size_t size)
{
    juce::MemoryBlock font (data, size);
    auto* bytes = static_cast<uint8_t*> (font.getData());

    if (size < 12 || (read32 (bytes) != 0x00010000 && read32 (bytes) != 0x74727565 /* 'true' */))
        return font;

    const size_t numTables = read16 (bytes + 4);
    if (12 + 16 * numTables > size)
        return font;

    Table os2, hhea, head;
    for (size_t i = 0; i < numTables; ++i)
    {
        const auto record = 12 + 16 * i;
        const Table table{record, read32 (bytes + record + 8), read32 (bytes + record + 12)};
        if (table.offset > size || table.length > size - table.offset)
            return font;

        const auto tag = juce::String (reinterpret_cast<const char*> (bytes + record), 4);
        if (tag == "OS/2")
            os2 = table;
        else if (tag == "hhea")
            hhea = table;
        else if (tag == "head")
            head = table;
    }

    // The fields used end at OS/2 byte 78 (usWinDescent), hhea byte 8 (descender) and head byte 12
    // (checkSumAdjustment).
    if (os2.length < 78 || hhea.length < 8 || head.length < 12)
        return font;

    auto* os2Data = bytes + os2.offset;
    const bool useTypoMetrics = (read16 (os2Data + 62) & 0x80) != 0;
    const auto ascender = (int16_t)read16 (useTypoMetrics ? os2Data + 68 : bytes + hhea.offset + 4);
    const auto descender = (int16_t)read16 (useTypoMetrics ? os2Data + 70 : bytes + hhea.offset + 6);
    if (ascender <= 0 || descender > 0)
        return font;

    write16 (os2Data + 74, (uint16_t)ascender);
    write16 (os2Data + 76, (uint16_t)-descender);
    write32 (bytes + os2.record + 4, checksum (os2Data, os2.length));

    write32 (bytes + head.offset + 8, 0);
    write32 (bytes + head.offset + 8, 0xB1B0AFBA - checksum (bytes, size));
    return font;
}
