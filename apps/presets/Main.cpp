// zirel-presets: writes the factory bank (plugin/FactoryPresets.h) in each format's own preset
// form, with the state bytes taken from the built module itself:
//
//     zirel-presets VST3_BUNDLE VST3_FOLDER [LV2_FOLDER LV2_PLUGIN_URI]
//
// VST3_FOLDER receives one "<name>.vstpreset" per preset (and loses any other .vstpreset);
// LV2_FOLDER receives presets.ttl and manifest.ttl, the lines the bundle's manifest must gain.
// The Windows build, which has no LV2 bundle, writes the VST3 presets alone.
#include "HostedDoubler.h"
#include "plugin/FactoryPresets.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "zirel-presets: " << message << std::endl;
    return 1;
}

// A state block as the plug-in reads it, holding every value of the preset.
juce::MemoryBlock stateBlockFor (const FactoryPreset& preset)
{
    juce::XmlElement root ("PARAMETERS");
    for (size_t i = 0; i < numParameters; ++i)
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", parameterTable[i].id);
        param->setAttribute ("value", (double)preset.values[i]);
    }

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

juce::String slugFor (const FactoryPreset& preset)
{
    return juce::String (preset.name).toLowerCase().replaceCharacter (' ', '-');
}

juce::String turtleString (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

bool writeText (const juce::File& file, const juce::String& text)
{
    return file.replaceWithText (text, false, false, "\n");
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3 && argc != 5)
        return fail ("usage: zirel-presets VST3_BUNDLE VST3_FOLDER [LV2_FOLDER LV2_PLUGIN_URI]");
    const bool withLv2 = argc == 5;

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const juce::File bundle (juce::String::fromUTF8 (argv[1]));
    const juce::File vst3Folder (juce::String::fromUTF8 (argv[2]));
    const juce::File lv2Folder (withLv2 ? juce::String::fromUTF8 (argv[3]) : juce::String());
    const juce::String pluginUri (withLv2 ? juce::String::fromUTF8 (argv[4]) : juce::String());
    const auto stateProperty = "<" + pluginUri + ":StateString>";
    const auto presetBase = pluginUri + "/presets#";

    juce::String error;
    const auto doubler = HostedDoubler::load (bundle, 44100.0, 512, error);
    if (doubler == nullptr)
        return fail (error);

    if (!vst3Folder.createDirectory() || (withLv2 && !lv2Folder.createDirectory()))
        return fail ("cannot create " + vst3Folder.getFullPathName() + " or " + lv2Folder.getFullPathName());

    // A renamed or removed preset must not live on in the folder that gets installed.
    for (const auto& stale : vst3Folder.findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
        stale.deleteFile();

    juce::String presets, manifest;
    presets << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
               "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
               "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
               "# The plug-in keeps its state under this key: its state block in Base64.\n"
            << stateProperty << "\n\ta rdf:Property ;\n\trdfs:label \"state\" .\n";

    for (const auto& preset : factoryPresets)
    {
        const auto name = juce::String (preset.name);
        juce::MemoryBlock block;
        if (auto result = doubler->loadState (stateBlockFor (preset)); result.failed())
            return fail (name + ": " + result.getErrorMessage());
        if (auto result = doubler->saveState (block); result.failed())
            return fail (name + ": " + result.getErrorMessage());

        const auto presetFile = doubler->getVst3PresetFile();
        if (presetFile.isEmpty())
            return fail (name + ": the module wrote no preset");
        if (!vst3Folder.getChildFile (name + ".vstpreset")
                 .replaceWithData (presetFile.getData(), presetFile.getSize()))
            return fail ("cannot write in " + vst3Folder.getFullPathName());

        const auto uri = "<" + presetBase + slugFor (preset) + ">";
        presets << "\n"
                << uri << "\n\ta pset:Preset ;\n\tlv2:appliesTo <" << pluginUri << "> ;\n\trdfs:label "
                << turtleString (name) << " ;\n\trdfs:comment " << turtleString (preset.purpose)
                << " ;\n\tstate:state [\n\t\t" << stateProperty << " "
                << turtleString (block.toBase64Encoding()) << "\n\t] .\n";

        // Full IRIs: this text is appended to a manifest whose prefixes are not ours.
        manifest << "\n"
                 << uri << "\n\ta <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
                 << "\t<http://lv2plug.in/ns/lv2core#appliesTo> <" << pluginUri << "> ;\n"
                 << "\t<http://www.w3.org/2000/01/rdf-schema#label> " << turtleString (name) << " ;\n"
                 << "\t<http://www.w3.org/2000/01/rdf-schema#seeAlso> <presets.ttl> .\n";
    }

    if (withLv2 && (!writeText (lv2Folder.getChildFile ("presets.ttl"), presets) ||
                    !writeText (lv2Folder.getChildFile ("manifest.ttl"), manifest)))
        return fail ("cannot write in " + lv2Folder.getFullPathName());

    return 0;
}
