/*
 * Checks the preset files against the factoryPresets table: the folder holds one per preset,
 * loading one gives the table's values, and damaged copies are refused without touching the
 * plug-in. Values are read and written through the host's state rather than the parameter objects:
 * pluginBlock unwraps it, parameterValues turns it into a map by identifier, and restore builds
 * the same layers in the other direction. The loading tests put the instance into a known state
 * first, so that a load that does nothing, or a refused one that does something, shows up.
 */
#include "plugin/FactoryPresets.h"
#include "support/HostedModule.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>

// The factory bank's .vstpreset files from the build, loaded into the built module the way a
// JUCE host loads a preset file.
namespace
{
const juce::File presetFolder{ZIREL_VST3_PRESET_DIR};

// The plug-in's own state block, taken out of the component state the host holds.
juce::MemoryBlock pluginBlock (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState, component;
    instance.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    // The host's state is XML in JUCE's binary form, with the component state as base64 text
    // inside. Fewer than nine bytes can't hold the block measured below.
    const auto* chunk = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    if (chunk == nullptr || !component.fromBase64Encoding (chunk->getAllSubText()) || component.getSize() < 9)
        return {};

    // JUCE's binary XML is a four-byte mark, a four-byte little-endian length, the text and a
    // closing zero, hence the 9: a text of 500 bytes makes a block of 509. Whatever follows it in
    // the component state is cut off, so that comparisons cover the plug-in's own part alone.
    // Another mark, or a length past the end, gives an empty block.
    const auto textLength =
        juce::ByteOrder::littleEndianInt (component.getData()) == juce::ByteOrder::littleEndianInt ("VC2!")
            ? juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4)
            : 0u;
    return textLength > 0 && textLength + 9 <= component.getSize()
               ? juce::MemoryBlock (component.getData(), textLength + 9)
               : juce::MemoryBlock();
}

std::map<juce::String, double> parameterValues (juce::AudioPluginInstance& instance)
{
    const auto block = pluginBlock (instance);
    std::map<juce::String, double> values;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize()))
        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return values;
}

// Hands the plug-in a state block the way a JUCE host restores a project.
void restore (juce::AudioPluginInstance& instance, const std::array<float, numParameters>& values)
{
    // Two layers, as pluginBlock expects them: the parameters as binary XML, and that in base64
    // inside the host's XML. The values are in the parameters' own units, not normalised.
    juce::XmlElement parameters ("PARAMETERS");
    for (size_t i = 0; i < numParameters; ++i)
    {
        auto* param = parameters.createNewChildElement ("PARAM");
        param->setAttribute ("id", parameterTable[i].id);
        param->setAttribute ("value", (double)values[i]);
    }
    juce::MemoryBlock block, wrapped;
    juce::AudioProcessor::copyXmlToBinary (parameters, block);

    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (hostState, wrapped);
    instance.setStateInformation (wrapped.getData(), (int)wrapped.getSize());
}

// Every value at the end of its range farthest from the preset's, so loading it must move all twelve.
std::array<float, numParameters> farFrom (const FactoryPreset& preset)
{
    std::array<float, numParameters> values{};
    for (size_t i = 0; i < numParameters; ++i)
    {
        const auto& entry = parameterTable[i];
        // In a range of 0 to 100, a preset value of 30 gives 100 and one of 80 gives 0; the exact
        // middle gives the minimum.
        values[i] = preset.values[i] - entry.minimum < entry.maximum - preset.values[i] ? entry.maximum
                                                                                        : entry.minimum;
    }
    return values;
}

// What VST3PluginFormat::setStateFromVSTPresetFile does; JUCE 7 deprecates that name for this.
bool loadPresetFile (juce::AudioPluginInstance& instance, const juce::MemoryBlock& data)
{
    struct Loader : juce::ExtensionsVisitor
    {
        explicit Loader (const juce::MemoryBlock& d) : data (d) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (data); }
        const juce::MemoryBlock& data;
        bool loaded = false;
    };

    Loader loader (data);
    instance.getExtensions (loader);
    return loader.loaded;
}

juce::MemoryBlock savePresetFile (juce::AudioPluginInstance& instance)
{
    struct Saver : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { data = client.getPreset(); }
        juce::MemoryBlock data;
    };

    Saver saver;
    instance.getExtensions (saver);
    return saver.data;
}

// An unreadable file leaves the block empty; callers notice by its size or by the load that fails.
juce::MemoryBlock presetFile (const FactoryPreset& preset)
{
    juce::MemoryBlock data;
    presetFolder.getChildFile (juce::String (preset.name) + ".vstpreset").loadFileAsData (data);
    return data;
}

// The size check catches missing and extra parameters, an empty state included. Values are
// compared exactly, after narrowing to float, the table's own type. A failed ASSERT ends this
// helper, not the test that called it.
void expectValues (juce::AudioPluginInstance& instance, const std::array<float, numParameters>& expected)
{
    const auto values = parameterValues (instance);
    ASSERT_EQ (values.size(), numParameters);
    for (size_t i = 0; i < numParameters; ++i)
    {
        const auto found = values.find (parameterTable[i].id);
        ASSERT_NE (found, values.end()) << parameterTable[i].id;
        EXPECT_EQ ((float)found->second, expected[i]) << parameterTable[i].id;
    }
}
} // namespace

TEST (FactoryPresetFiles, OneFilePerPresetAndNothingElse)
{
    juce::StringArray expected, found;
    for (const auto& preset : factoryPresets)
        expected.add (juce::String (preset.name) + ".vstpreset");
    // Directories count too, so a stray folder fails the test. The listing has no fixed order,
    // hence the sorting below.
    for (const auto& file : presetFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
        found.add (file.getFileName());

    expected.sort (false);
    found.sort (false);
    EXPECT_EQ (found, expected);
}

TEST (FactoryPresetFiles, EachLoadsThroughVst3HostingAndSetsExactlyTheTableValues)
{
    const auto instance = loadModule();
    ASSERT_NE (instance, nullptr);

    for (const auto& preset : factoryPresets)
    {
        SCOPED_TRACE (preset.name);
        const auto start = farFrom (preset);
        // A parameter already at the preset's value would hide a load that skipped it.
        restore (*instance, start);
        expectValues (*instance, start);

        const auto data = presetFile (preset);
        ASSERT_FALSE (data.isEmpty());
        ASSERT_TRUE (loadPresetFile (*instance, data));
        expectValues (*instance, preset.values);

        // The file holds exactly the bytes the module itself saves for these values.
        EXPECT_EQ (savePresetFile (*instance), data);
    }
}

TEST (FactoryPresetFiles, DamagedFilesChangeNothing)
{
    const auto instance = loadModule();
    ASSERT_NE (instance, nullptr);

    // The first preset is in place while damaged copies of the last are offered, so that even a
    // partial load would show in the values.
    const auto& loaded = factoryPresets.front();
    const auto original = presetFile (factoryPresets.back());
    // Keeps the subtractions below from wrapping round, and leaves the 48-byte header whole when
    // the chunk list is cut off.
    ASSERT_GT (original.getSize(), 100u);
    const auto size = original.getSize();
    // 8 + 2 * 20 = 48 bytes at the end of the file. Cutting half of them leaves the list's first 8
    // bytes and 16 of the first entry's 20.
    const size_t chunkListSize = 4 + 4 + 2 * (4 + 8 + 8); // "List", count, component and controller

    // The file starts with "VST3", a version, the class identifier in 32 hexadecimal characters
    // and the offset of the chunk list.
    const auto truncatedTo = [] (size_t length)
    {
        return std::function<void (juce::MemoryBlock&)> ([length] (juce::MemoryBlock& b)
                                                         { b.setSize (length); });
    };

    // The offsets follow from the header's layout: the identifier starts at byte 4 + 4 = 8, the
    // chunk list's offset at 8 + 32 = 40, and the header ends at 40 + 8 = 48. The identifier's
    // first digit becomes A or B, whichever it was not, so it changes and stays hexadecimal.
    const struct
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> damage;
    } cases[]{
        {"empty", truncatedTo (0)},
        {"header only", truncatedTo (48)},
        {"cut in the state", truncatedTo (size / 2)},
        {"chunk list missing", truncatedTo (size - chunkListSize)},
        {"cut in the chunk list", truncatedTo (size - chunkListSize / 2)},
        {"another class identifier", [] (juce::MemoryBlock& b) { b[8] = b[8] == 'A' ? 'B' : 'A'; }},
        {"chunk list beyond the end",
         [size] (juce::MemoryBlock& b)
         {
             const auto beyond = juce::ByteOrder::swapIfBigEndian ((juce::int64)size + 1000);
             b.copyFrom (&beyond, 40, sizeof (beyond));
         }},
        {"not a preset file", [] (juce::MemoryBlock& b) { b.copyFrom ("VST2", 0, 4); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Loaded afresh for each case, so that a failure in one can't carry over into the next.
        ASSERT_TRUE (loadPresetFile (*instance, presetFile (loaded)));
        const auto before = pluginBlock (*instance);
        // Two empty blocks would compare equal below and prove nothing.
        ASSERT_FALSE (before.isEmpty());

        auto damaged = original;
        c.damage (damaged);
        EXPECT_FALSE (loadPresetFile (*instance, damaged));
        EXPECT_EQ (pluginBlock (*instance), before);
        expectValues (*instance, loaded.values);
    }
}
