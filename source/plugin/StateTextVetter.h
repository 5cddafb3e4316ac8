#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <string_view>

// Vets the text of a state block before and after JUCE 7.0.5 parses it, and reads its parameter
// values. JUCE's XML parser cannot take every text a hostile block may hold: it overflows the stack
// on deep nesting, expands the entities a DOCTYPE declares without limit, loops for ever on a
// processing instruction followed by text inside an element, and reads past the text after a
// malformed UTF-8 sequence or a hexadecimal reference cut off by the end. A saved state has none of
// these, so a text with any of them is refused before it is parsed.
struct StateTextVetter
{
    // A saved state holds fifteen tags; JUCE's parser recurses once per nested tag.
    static constexpr std::ptrdiff_t maxStateTags = 256;

    // True when getXmlFromBinary may parse the block: its text has none of the forms above.
    static bool isSafeToParse (const void* data, int sizeInBytes);

    // UTF-8 as Unicode defines it. JUCE's decoding of anything else (a sequence cut short, an
    // overlong form, a surrogate, a code point past U+10FFFF) is not consistent: its parser and its
    // converters then read or write past their buffers, or save other bytes than they read.
    static bool isWellFormedUtf8 (std::string_view text);

    // True when a reference such as "&#x1F" runs into the end of the text without its semicolon.
    static bool endsInsideAHexReference (std::string_view text);

    // XML allows an attribute once per element; JUCE's parser keeps repeats, and the tree would then
    // read the first and save the last. Such a document is not well-formed, so it is refused too.
    static bool repeatsAProperty (const juce::ValueTree& tree);

    // A value text of the state as a number. JUCE's own conversion overflows an int on a long
    // exponent, so it is read here the way JUCE reads it otherwise: white space and a plus sign
    // skipped, then the longest decimal number at the start. Text that is no number, "nan" (which no
    // range could clamp) and a number beyond the range of a double read as 0, which the parameter's
    // range then clamps.
    static double readStateNumber (const juce::String& text);
};
