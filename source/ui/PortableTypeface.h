#pragma once

#include <juce_graphics/juce_graphics.h>

// Embedded fonts drawn at the same size on every platform. A JUCE font height spans a typeface's
// ascent plus descent: FreeType (Linux) takes them from the font's typographic metrics, as
// portable font metrics do, but JUCE 7's Windows typeface from the OS/2 "win" ascent and descent,
// which in our fonts are 40 % (Chakra Petch) and 28 % (VT323) taller, so Windows drew every text
// that much smaller. On Windows the font is therefore loaded with its win metrics set to the
// typographic ones; elsewhere the data is used as it is.
class PortableTypeface
{
public:
    // A typeface from TrueType data, or nullptr when the framework could not load it.
    static juce::Typeface::Ptr create (const void* data, size_t size);

    // A copy of the data whose OS/2 usWinAscent and usWinDescent are the typographic ascender and
    // descender (OS/2's when the font asks for them, else hhea's), with the checksums updated. Data
    // that is not a TrueType font with those tables comes back unchanged.
    static juce::MemoryBlock withTypographicWinMetrics (const void* data, size_t size);
};
