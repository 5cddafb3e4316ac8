/*
 * Tests the checks that StateTextVetter makes on a state block before and after the XML parser
 * sees it. Most tests call one rule directly with a table of short texts: UTF-8, cut-off
 * hexadecimal references, repeated properties and number reading. The test of isSafeToParse
 * instead passes whole blocks, built by the block helpers, and so covers how the header limits the
 * text that the rules apply to. The tables sit on both sides of each limit, so a rule that is too
 * strict fails as well as one that is too loose.
 */
#include "plugin/StateTextVetter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A state block: the eight-byte header (magic number, little-endian length) and then the bytes.
std::string block (const std::string& text, int length)
{
    // The four spaces hold the place of the length and are overwritten below.
    std::string bytes ("VC2!    ");
    // Writes the low byte first: 300 becomes 2c 01 00 00. The conversion to unsigned gives -1 as
    // four ff bytes. No terminating zero is added after the text.
    for (int i = 0; i < 4; ++i)
        bytes[(size_t)(4 + i)] = (char)(((unsigned)length >> (8 * i)) & 0xff);
    return bytes + text;
}

// For blocks whose length field tells the truth, counted in bytes and not in characters.
std::string block (const std::string& text)
{
    return block (text, (int)text.size());
}

bool safe (const std::string& bytes)
{
    return StateTextVetter::isSafeToParse (bytes.data(), (int)bytes.size());
}

std::string tags (int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<a/>";
    return text;
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string mixAt10 = declaration + " <PARAMETERS><PARAM id=\"mix\" value=\"10\"/></PARAMETERS>";
} // namespace

TEST (StateTextVetter, AcceptsUtf8AsUnicodeDefinesItAndNothingElse)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool wellFormed;
    };
    // Several cases sit right at a limit. ed 9f bf is U+D7FF and ed a0 80 is U+D800, the first
    // surrogate; f4 8f bf bf is U+10FFFF and f4 90 80 80 is one past it. The overlong c1 81 would
    // decode to 65, a plain "A", and e0 9f bf to U+07FF, which fits in two bytes.
    const Case cases[]{
        {"empty", "", true},
        {"ASCII", "<PARAM id=\"mix\"/>", true},
        {"two bytes", "\xc3\xa9", true},
        {"three bytes", "\xe2\x82\xac", true},
        {"four bytes", "\xf0\x9f\x8e\xa4", true},
        {"last before the surrogates", "\xed\x9f\xbf", true},
        {"last code point", "\xf4\x8f\xbf\xbf", true},
        {"two-byte sequence cut short by the end", "a\xc3", false},
        {"three-byte sequence cut short by the end", "\xe2\x82", false},
        {"continuation byte missing", "\xc3x", false},
        {"lone continuation byte", "\x80", false},
        {"overlong two bytes", "\xc1\x81", false},
        {"overlong three bytes", "\xe0\x9f\xbf", false},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"lead byte beyond F4", "\xf5\x80\x80\x80", false},
        {"byte FF", "\xff", false},
        {"a good sequence after a bad one", "\xc3\xe2\x82\xac", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateTextVetter::isWellFormedUtf8 (c.text), c.wellFormed) << c.name;
}

TEST (StateTextVetter, FindsAHexadecimalReferenceCutOffByTheEnd)
{
    struct Case
    {
        const char* text;
        bool cutOff;
    };
    // A reference counts as cut off only if the text ends in its digits or right after the x. In
    // "&#x3g" the g ends the digits, so the text goes on after the reference.
    const Case cases[]{
        {"", false},         {"&#x", true},
        {"&#X", true},       {"value=\"&#x3", true},
        {"&#X1f", true},     {"&#x30;", false},
        {"&#x30;&#x", true}, {"&#x30&#x31;", false}, // only the last reference can run into the end
        {"&#x3g", false},    {"&#51", false},        // decimal references are read safely
        {"&amp;", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateTextVetter::endsInsideAHexReference (c.text), c.cutOff) << c.text;
}

TEST (StateTextVetter, RefusesBlocksWhoseTextJuceCannotParse)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool safe;
    };
    // The cuts made by the length field fall inside the added text: one byte more than mixAt10
    // keeps only the c3 of a two-byte character, and four more keep "&#x3" without its end. A
    // length beyond the block leaves the block's own end as the limit, so the last c3 is still
    // found. The zero byte is added as a std::string because a literal would end there.
    const Case cases[]{
        {"a saved state", block (mixAt10), true},
        {"declaration after white space", block (" \r\n\t" + mixAt10), true},
        {"no declaration", block ("<PARAMETERS/>"), true},
        {"declaration after an element", block ("<PARAMETERS/>" + declaration), false},
        {"second processing instruction", block (mixAt10 + "<?x?>y"), false},
        {"DOCTYPE", block (declaration + "<!DOCTYPE PARAMETERS []><PARAMETERS/>"), false},
        {"as many tags as allowed", block (tags (StateTextVetter::maxStateTags)), true},
        {"one tag too many", block (tags (StateTextVetter::maxStateTags + 1)), false},
        {"malformed UTF-8", block (mixAt10 + "\xc3"), false},
        {"hexadecimal reference cut off", block (mixAt10 + "&#x"), false},
        // Only the text that getXmlFromBinary parses counts: up to the length field's end or a zero byte.
        {"UTF-8 sequence cut by the length field", block (mixAt10 + "\xc3\xa9", (int)mixAt10.size() + 1),
         false},
        {"hexadecimal reference cut by the length field", block (mixAt10 + "&#x30;", (int)mixAt10.size() + 4),
         false},
        {"bad bytes after the length field's end", block (mixAt10 + "\xff<?x?>", (int)mixAt10.size()), true},
        {"bad bytes after a zero byte", block (mixAt10 + std::string (1, '\0') + "\xff<!DOCTYPE"), true},
        {"length field beyond the block", block ("<PARAMETERS/>\xc3", 0x7fffffff), false},
        // getXmlFromBinary parses nothing of these.
        {"length field zero", block ("\xff", 0), true},
        {"negative length field", block ("\xff", -1), true},
        {"header only", block ("", 40), true},
        {"empty block", "", true},
    };

    for (const auto& c : cases)
        EXPECT_EQ (safe (c.bytes), c.safe) << c.name;
}

TEST (StateTextVetter, FindsARepeatedPropertyAtAnyDepth)
{
    struct Case
    {
        const char* xml;
        bool repeats;
    };
    // The first case has the same property names on two siblings, which is no repetition: only
    // names within one element count.
    const Case cases[]{
        {"<P><PARAM id=\"mix\" value=\"10\"/><PARAM id=\"space\" value=\"10\"/></P>", false},
        {"<P a=\"1\" a=\"2\"/>", true},
        {"<P><PARAM id=\"mix\" value=\"10\" value=\"20\"/></P>", true},
        {"<P><A><B><C x=\"1\" y=\"2\" x=\"3\"/></B></A></P>", true},
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.xml);
        // The parser accepts a repeated attribute without complaint, so the repetition has to be
        // found in the tree afterwards. A null result stops the test before it is dereferenced.
        ASSERT_NE (xml, nullptr) << c.xml;
        EXPECT_EQ (StateTextVetter::repeatsAProperty (juce::ValueTree::fromXml (*xml)), c.repeats) << c.xml;
    }
}

TEST (StateTextVetter, ReadsStateNumbersAsJuceDoesWithoutItsOverflow)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Reading stops at the first character that does not fit, so "12.3 cents" gives 12.3, and a
    // second sign as in "+-5" leaves no digits and gives 0. An exponent too large to hold gives 0
    // and not infinity, which only a written inf produces.
    const Case cases[]{
        {"12.5", 12.5},       {" \t+12.5", 12.5}, {"-.5", -0.5},         {"7.25e1", 72.5},
        {"12.3 cents", 12.3}, {"1e-400", 0.0},    {"9e9999999999", 0.0}, {"-9e9999999999", 0.0},
        {"+-5", 0.0},         {"++5", 0.0},       {"loud", 0.0},         {"", 0.0},
        {"nan", 0.0},         {"-NaN", 0.0},      {"inf", HUGE_VAL},     {"-inf", -HUGE_VAL},
    };

    // The comparison is exact, except that 0 and -0 count as equal.
    for (const auto& c : cases)
        EXPECT_EQ (StateTextVetter::readStateNumber (c.text), c.value) << c.text;
}
