/*
 * Saves and restores the state of OstraneZirelProcessor and checks both directions: the bytes it
 * writes and the parameter values that a block leaves behind. The helpers set and read parameters
 * through apvts and build blocks by hand: document and param make the text, wrap or afterHeader
 * puts a header in front, and withLength or replacingFirst then alters the finished bytes. The
 * tests cover the defaults, a stored block, a round trip, the announcements to listeners and a
 * table of unusual blocks. Each test makes its own processors, so no state passes from one to the
 * next.
 */
#include "plugin/OstraneZirelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
using Values = std::map<juce::String, float>;

// Every parameter at its default, in the order in which a fresh instance saves them.
const std::vector<std::pair<juce::String, float>> defaultsInSavedOrder{
    {"bypass", 0.0f},   {"delay", 14.0f},     {"detune", 10.0f}, {"highCut", 10000.0f},
    {"lowCut", 150.0f}, {"mix", 50.0f},       {"mode", 1.0f},    {"monoCheck", 0.0f},
    {"offset", 4.0f},   {"outputTrim", 0.0f}, {"space", 20.0f},  {"spread", 55.0f},
};

// The settings kept in the saved block under tests/data, and a second set to restore over.
const Values projectValues{
    {"detune", 23.7f}, {"delay", 31.2f},    {"offset", 9.8f},      {"spread", 82.5f},
    {"mix", 64.3f},    {"lowCut", 240.0f},  {"highCut", 7300.0f},  {"space", 41.6f},
    {"mode", 0.0f},    {"monoCheck", 1.0f}, {"outputTrim", -7.5f}, {"bypass", 1.0f},
};
// Every value here differs from its default, so a restore that fell back to defaults would show.
// Mode, monoCheck and bypass are the same as in projectValues, and a test that needs all twelve to
// differ has to flip those three.
const Values otherValues{
    {"detune", 31.4f}, {"delay", 22.2f},    {"offset", 12.5f},     {"spread", 20.0f},
    {"mix", 75.0f},    {"lowCut", 90.0f},   {"highCut", 15000.0f}, {"space", 65.0f},
    {"mode", 0.0f},    {"monoCheck", 1.0f}, {"outputTrim", 6.5f},  {"bypass", 1.0f},
};

// Gives the value in the parameter's own units, such as 7300 for highCut, not the 0 to 1 value
// that hosts use.
float raw (OstraneZirelProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

void setAll (OstraneZirelProcessor& p, const Values& values)
{
    for (const auto& [id, value] : values)
    {
        auto* parameter = p.apvts.getParameter (id);
        // The host side works with 0 to 1, so the plain value is converted first. Going through
        // the notifying setter makes this count as an edit that listeners hear about.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

void expectValues (OstraneZirelProcessor& p, const Values& expected)
{
    // The tolerance grows with the value, because a float has fewer decimals left for large
    // numbers: 0.73 for a highCut of 7300, but 0.0001 for anything between -1 and 1.
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (raw (p, id), value, 1e-4f * std::max (1.0f, std::abs (value))) << id;
}

juce::MemoryBlock save (OstraneZirelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (OstraneZirelProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int)block.getSize());
}

// Stored low byte first, this gives 56 43 32 21, the characters "VC2!".
constexpr juce::uint32 magic = 0x21324356;

// Both words are written in little-endian order on any machine. The length is signed so that a
// test can also write a negative one.
juce::MemoryBlock header (juce::uint32 magicNumber, juce::int32 length)
{
    const juce::uint32 words[]{juce::ByteOrder::swapIfBigEndian (magicNumber),
                               juce::ByteOrder::swapIfBigEndian ((juce::uint32)length)};
    return {words, sizeof (words)};
}

// A state block around any text, laid out as the plug-in writes one.
juce::MemoryBlock wrap (const juce::String& text, juce::uint32 magicNumber = magic)
{
    // This count leaves out the terminating zero, and so does the length field. The zero is still
    // appended below, which makes a block nine bytes longer than its text: eight for the header
    // and one for the end.
    const auto bytes = (int)text.getNumBytesAsUTF8();
    auto block = header (magicNumber, bytes);
    block.append (text.toRawUTF8(), (size_t)bytes + 1);
    return block;
}

// Unlike wrap, this adds no terminating zero: the body follows the header exactly as given, and
// the length field matches its size.
juce::MemoryBlock afterHeader (const juce::MemoryBlock& body)
{
    auto block = header (magic, (juce::int32)body.getSize());
    block.append (body.getData(), body.getSize());
    return block;
}

// Works on a copy and changes only the length field, so the field can disagree with the data that
// follows it.
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::int32 length)
{
    const auto word = juce::ByteOrder::swapIfBigEndian ((juce::uint32)length);
    // The length is the second word of the header, four bytes in and four bytes long.
    block.copyFrom (&word, 4, 4);
    return block;
}

// Invalid UTF-8 cannot pass through a juce::String, so it is put into the finished block.
juce::MemoryBlock replacingFirst (juce::MemoryBlock block, char marker, juce::uint8 byte)
{
    // The marker must occur in the block, as the search result is written through directly. The
    // search starts in the header, so the marker must not match a header byte either. One byte
    // replaces one byte, which keeps the length field right.
    auto* bytes = static_cast<char*> (block.getData());
    *std::find (bytes, bytes + block.getSize(), marker) = (char)byte;
    return block;
}

// Uses the same declaration, single space and absence of line breaks as a block saved by the
// processor.
juce::String document (const juce::String& root, const juce::String& elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">" + elements + "</" + root + ">";
}

juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

juce::String params (const Values& values)
{
    juce::String elements;
    for (const auto& [id, value] : values)
        elements << param (id, juce::String (value));
    return elements;
}

// Takes the map by value, so the shared constants stay as they are. An id that is not in the map
// changes nothing.
Values without (Values values, const juce::String& id)
{
    values.erase (id);
    return values;
}

std::unique_ptr<juce::XmlElement> savedXml (const juce::MemoryBlock& block)
{
    // Skips the eight header bytes and leaves out the terminating zero as well, hence nine bytes
    // less than the block. The result is null if the text does not parse.
    return juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int)block.getSize() - 9));
}

juce::File dataFolder()
{
    // juce::File expects an absolute path, so the macro has to hold one.
    return juce::File (ZIREL_TEST_DATA_DIR);
}

juce::MemoryBlock dataFile (const juce::String& name)
{
    juce::MemoryBlock block;
    // A file that cannot be read fails the test at this point but does not stop it.
    EXPECT_TRUE (dataFolder().getChildFile (name).loadFileAsData (block)) << name;
    return block;
}
} // namespace

TEST (StatePersistence, AFreshInstanceSavesItsDefaultsInTheHostBlockFormat)
{
    OstraneZirelProcessor processor;
    const auto block = save (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // Header and terminating zero take nine bytes, so anything larger has some text. The test
    // stops here otherwise, because the checks below index from both ends of the block.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), magic);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text runs from after the header up to the terminating zero. A juce::String ends at the
    // first zero, so a stray one inside would make it shorter than the length field says, which
    // the next check finds.
    const juce::String text (
        juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)),
        juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + block.getSize() - 1)));
    EXPECT_EQ ((size_t)text.getNumBytesAsUTF8(), block.getSize() - 9) << "no zero byte inside the text";
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    // The loop below takes one entry of defaultsInSavedOrder for each child, so a different count
    // has to stop the test before it indexes past the end.
    ASSERT_EQ (xml->getNumChildElements(), (int)defaultsInSavedOrder.size());

    int index = 0;
    for (auto* element : xml->getChildIterator())
    {
        // Elements and entries are matched by position, so a parameter saved in another place
        // fails even if its value is right.
        const auto& [id, value] = defaultsInSavedOrder[(size_t)index++];
        EXPECT_EQ (element->getTagName(), "PARAM");
        EXPECT_EQ (element->getNumAttributes(), 2);
        EXPECT_EQ (element->getStringAttribute ("id"), id);
        // No default is -1, so a missing or misspelt value attribute cannot pass as a match.
        EXPECT_DOUBLE_EQ (element->getDoubleAttribute ("value", -1.0), value) << id;
    }
}

// Host projects saved by version 0.0.1 must keep loading: this block is one of them.
TEST (StatePersistence, ABlockSavedByVersion001StillLoads)
{
    const auto saved = dataFile ("state/state-0.0.1.bin");

    OstraneZirelProcessor processor;
    restore (processor, saved);
    expectValues (processor, projectValues);

    // The same settings still save the same bytes, so older versions read what this one writes.
    OstraneZirelProcessor fresh;
    // Comparing whole blocks also pins the order of the parameters and the way their numbers are
    // written, which expectValues cannot see.
    setAll (fresh, projectValues);
    EXPECT_TRUE (save (fresh) == saved);
}

TEST (StatePersistence, RestoringASavedBlockBringsEveryParameterBack)
{
    OstraneZirelProcessor processor;
    setAll (processor, projectValues);
    const auto saved = save (processor);

    // otherValues shares three switch settings with projectValues. They are flipped here, since a
    // parameter that already had the saved value would pass even if the restore skipped it.
    auto changed = otherValues;
    changed["mode"] = 1.0f;
    changed["monoCheck"] = 0.0f;
    changed["bypass"] = 0.0f;
    setAll (processor, changed);
    // Confirms that all parameters really differ, so the test stays meaningful when someone edits
    // either table.
    for (const auto& [id, value] : projectValues)
        ASSERT_NE (raw (processor, id), value) << id << " must differ before the restore";

    restore (processor, saved);
    expectValues (processor, projectValues);
    EXPECT_TRUE (save (processor) == saved);
}

// Hosts mark a project as changed on every announced edit: a restore announces only real changes.
TEST (StatePersistence, ARestoreAnnouncesOnlyTheParametersItChanges)
{
    // Counts announced parameter changes. The second callback has to be overridden too, but what
    // it reports does not matter here.
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    };

    OstraneZirelProcessor processor;
    setAll (processor, projectValues);
    const auto saved = save (processor);
    // Two parameters move away from the saved state, mix from 64.3 to 10 and delay from 31.2 to 5,
    // so the restore has exactly two to bring back.
    setAll (processor, {{"mix", 10.0f}, {"delay", 5.0f}});

    Counter counter;
    // The listener is added only after the edits above, so they are not counted.
    processor.addListener (&counter);
    restore (processor, saved);
    EXPECT_EQ (counter.changes, 2);

    // Everything already has its saved value now, so a second restore of the same block must
    // announce nothing and the count stays at 2.
    restore (processor, saved);
    EXPECT_EQ (counter.changes, 2);
    // The counter was declared after the processor and is destroyed first, so it must be taken off
    // the listener list while it still exists.
    processor.removeListener (&counter);
}

TEST (StatePersistence, RestoringUnusualBlocks)
{
    // One block and what it should do to a processor holding otherValues. Empty changes mean that
    // the block must be ignored as a whole, and then savedRoot and keptElement are not looked at.
    struct RestoreCase
    {
        const char* name;
        juce::MemoryBlock block;
        Values changes; // every parameter not named here keeps the value it had
        juce::String savedRoot = "PARAMETERS";
        juce::String keptElement = {}; // an element that the next save must carry again
    };

    // otherValues has mix at 75, so a mix of 10 afterwards shows that a block was accepted, and 75
    // that it was refused.
    const auto mixAt10 = document ("PARAMETERS", param ("mix", "10"));
    // An element for a parameter the processor does not have, with nested children so that the
    // check covers the whole subtree and not just the top element.
    const juce::String tilt (
        "<PARAM id=\"tilt\" value=\"3\"><CURVE points=\"4\"><POINT x=\"0.5\"/></CURVE></PARAM>");
    juce::MemoryBlock randomBytes;
    {
        // The fixed seed gives the same 256 bytes on each run, so a failure can be repeated.
        juce::Random random (99);
        for (int i = 0; i < 256; ++i)
        {
            const auto byte = (juce::uint8)random.nextInt (256);
            randomBytes.append (&byte, 1);
        }
    }

    // Numbers are read first, then limited to the range and snapped to a step: lowCut 5000 becomes
    // 600, delay 12.34 becomes 12.3 and mode 0.6 becomes 1. Text that is no number reads as 0 and
    // ends at the nearest limit, so "loud" gives a delay of 3, while inf gives a spread of 100. A
    // missing value attribute gives the default instead, 50 for mix. The block cut at 40 bytes
    // keeps 32 bytes of text, which ends inside the XML declaration.
    const RestoreCase cases[]{
        {"all but space", wrap (document ("PARAMETERS", params (without (projectValues, "space")))),
         without (projectValues, "space")},
        {"values outside the range or between steps",
         wrap (document ("PARAMETERS", param ("lowCut", "5000") + param ("delay", "12.34") +
                                           param ("mode", "0.6") + param ("detune", "-3") +
                                           param ("highCut", "2000.4") + param ("outputTrim", "99") +
                                           param ("spread", "100.04") + param ("offset", "4.96") +
                                           param ("monoCheck", "0.2"))),
         {{"lowCut", 600.0f},
          {"delay", 12.3f},
          {"mode", 1.0f},
          {"detune", 0.0f},
          {"highCut", 2000.0f},
          {"outputTrim", 12.0f},
          {"spread", 100.0f},
          {"offset", 5.0f},
          {"monoCheck", 0.0f}}},
        {"no value attribute", wrap (document ("PARAMETERS", "<PARAM id=\"mix\"/>")), {{"mix", 50.0f}}},
        {"values that are not numbers",
         wrap (document ("PARAMETERS", param ("delay", "loud") + param ("lowCut", "") +
                                           param ("detune", "nan") + param ("offset", "-NaN") +
                                           param ("spread", "inf") + param ("outputTrim", "-inf") +
                                           param ("highCut", "9e9999999999") + param ("mix", "+-5"))),
         {{"delay", 3.0f},
          {"lowCut", 20.0f},
          {"detune", 0.0f},
          {"offset", 0.0f},
          {"spread", 100.0f},
          {"outputTrim", -24.0f},
          {"highCut", 2000.0f},
          {"mix", 0.0f}}},
        {"numbers written unusually",
         wrap (document ("PARAMETERS", param ("mix", " +12.5") + param ("space", "7.25e1") +
                                           param ("spread", "1e-400") + param ("detune", "12.3 cents") +
                                           param ("offset", "-.5"))),
         {{"mix", 12.5f}, {"space", 72.5f}, {"spread", 0.0f}, {"detune", 12.3f}, {"offset", 0.0f}}},
        {"unknown identifier",
         wrap (document ("PARAMETERS", tilt + param ("mix", "10"))),
         {{"mix", 10.0f}},
         "PARAMETERS",
         tilt},
        {"other root tag", wrap (document ("ZIREL", param ("mix", "10"))), {{"mix", 10.0f}}, "ZIREL"},
        {"length field beyond the data", withLength (wrap (mixAt10), 0x7fffffff), {{"mix", 10.0f}}},
        {"empty block", {}, {}},
        {"eight zero bytes", juce::MemoryBlock (8, true), {}},
        {"random bytes", randomBytes, {}},
        {"valid header, random bytes", afterHeader (randomBytes), {}},
        {"valid header, broken XML",
         wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>" + param ("mix", "10")),
         {}},
        {"valid header, no XML", wrap ("mix=10"), {}},
        {"block cut inside the XML", juce::MemoryBlock (wrap (mixAt10).getData(), 40), {}},
        {"other magic number", wrap (mixAt10, 0x21314356), {}},
        {"length field zero", withLength (wrap (mixAt10), 0), {}},
        {"negative length field", withLength (wrap (mixAt10), -5), {}},
        {"header only", header (magic, 40), {}},
        // A lead byte with too few continuation bytes once made the parser read past the text; an
        // overlong form is read as one character and saved as another.
        {"UTF-8 sequence cut short",
         replacingFirst (wrap (document ("PARAMETERS", "<PARAM id=\"mix\" value=\"10\" note=\"~x\"/>")), '~',
                         0xc3),
         {}},
        {"UTF-8 sequence cut short by the length field",
         withLength (wrap (mixAt10 + juce::String::fromUTF8 ("\xc3\xa9")),
                     (juce::int32)mixAt10.getNumBytesAsUTF8() + 1),
         {}},
        // The fuzzer's own input for that fault: a run of '&' and broken attributes whose length field
        // ends on the lead byte of a two-byte sequence.
        {"fuzzer input ending inside a UTF-8 sequence",
         dataFile ("state/cut-utf8-sequence-found-by-fuzzing.bin"),
         {}},
        {"overlong UTF-8",
         replacingFirst (
             replacingFirst (wrap (document ("PARAMETERS", "<PARAM id=\"mix\" value=\"10\" note=\"~^\"/>")),
                             '~', 0xc1),
             '^', 0x81),
         {}},
        {"repeated attribute",
         wrap (document ("PARAMETERS", "<PARAM id=\"mix\" value=\"10\" value=\"20\"/>")),
         {}},
        {"character references",
         wrap (document ("PARAMETERS", param ("mix", "1&#x30;") + param ("space", "&#51;5"))),
         {{"mix", 10.0f}, {"space", 35.0f}}},
        // The parser stepped over the character after a hexadecimal reference's digits even when that
        // was the end of the text, and read on past it. (Inside a value ASan shows this only with a
        // malloc_fill_byte other than its default, whose byte steers the parser back to the end.)
        {"hexadecimal reference cut off inside a value",
         wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS><PARAM id=\"mix\" value=\"&#x3"),
         {}},
        {"hexadecimal reference cut off after an element",
         wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>" + param ("mix", "10") + "&#X"),
         {}},
        {"fuzzer input ending in a hexadecimal reference",
         dataFile ("state/hex-reference-cut-off-found-by-fuzzing.bin"),
         {}},
        // Refused before parsing: entities without limit, a parser that never returns, and more nesting
        // than its stack takes.
        {"DOCTYPE",
         wrap ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <!DOCTYPE PARAMETERS [<!ENTITY ten \"10\">]> "
               "<PARAMETERS>" +
               param ("mix", "&ten;") + "</PARAMETERS>"),
         {}},
        {"nested far too deep",
         wrap (document ("PARAMETERS", param ("mix", "10") + juce::String::repeatedString ("<a>", 100000) +
                                           juce::String::repeatedString ("</a>", 100000))),
         {}},
        {"processing instruction followed by text",
         wrap (document ("PARAMETERS", param ("mix", "10") + "<?x?>y")),
         {}},
        {"more tags than a state holds",
         wrap (document ("PARAMETERS", param ("mix", "10") + juce::String::repeatedString ("<a/>", 300))),
         {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case, so that an element or root tag kept from one block cannot
        // turn up in the next save.
        OstraneZirelProcessor processor;
        setAll (processor, otherValues);
        // Taken after setAll and before the restore, as the reference for blocks that must be
        // ignored.
        const auto before = save (processor);

        restore (processor, c.block);

        // Starts from the values before the restore and lays the changes over them, so parameters
        // that the block did not name are checked as well.
        auto expected = otherValues;
        for (const auto& [id, value] : c.changes)
            expected[id] = value;
        expectValues (processor, expected);

        const auto after = save (processor);
        // An ignored block is judged by its bytes, which also shows a changed root tag or an added
        // element that the parameter values would not reveal.
        if (c.changes.empty())
        {
            EXPECT_TRUE (after == before) << "an ignored block must leave the whole state alone";
            continue;
        }

        // The next save names every parameter once, with its current value, and keeps what it was given.
        const auto xml = savedXml (after);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), c.savedRoot);
        for (const auto& [id, value] : expected)
        {
            // Counting the matches finds both a parameter left out and one saved twice. In the
            // case without space, the block never names it, yet the next save must.
            int found = 0;
            for (auto* element : xml->getChildIterator())
                if (element->getStringAttribute ("id") == id)
                {
                    ++found;
                    // Compared exactly and with the live value, not with the expected one: the
                    // number written as text must read back as the very same float.
                    EXPECT_EQ ((float)element->getDoubleAttribute ("value"), raw (processor, id)) << id;
                }
            EXPECT_EQ (found, 1) << id;
        }

        if (c.keptElement.isNotEmpty())
        {
            const auto kept = juce::parseXML (c.keptElement);
            // Looked up by id, because its position among the saved parameters is not part of the
            // rule.
            auto* element = xml->getChildByAttribute ("id", kept->getStringAttribute ("id"));
            ASSERT_NE (element, nullptr);
            // Passing false makes the order of the attributes count too. Children are compared as
            // well, so the CURVE and its POINT must have survived.
            EXPECT_TRUE (element->isEquivalentTo (kept.get(), false));
        }
    }
}
