// Runs an LV2 plug-in over a sound file with Debian's lilv and libsndfile, as lv2apply does, but
// as a complete host. lv2apply (lilv 0.24.14) instantiates with no host features at all and
// refuses atom ports, so it cannot run a plug-in that needs urid:map, options and bounded block
// lengths and talks through atom ports, which every JUCE LV2 plug-in does.
//
//     lv2-file-render -i IN -o OUT URI
//
// Control inputs stay at their defaults; a mono file feeds every audio input, as in lv2apply.
// The output is a 32-bit float WAV with one channel per audio output.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <sndfile.h>

#include "Lv2UridMap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr uint32_t atomCapacity = 65536;

int fail (const std::string& message)
{
    std::fprintf (stderr, "lv2-file-render: %s\n", message.c_str());
    return 1;
}

// An atom buffer, aligned for the sequence header.
struct AtomBuffer
{
    std::vector<uint64_t> storage = std::vector<uint64_t> (atomCapacity / sizeof (uint64_t));
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
};
} // namespace

int main (int argc, char** argv)
{
    const char* inPath = nullptr;
    const char* outPath = nullptr;
    const char* pluginUri = nullptr;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "-i") == 0 && i + 1 < argc)
            inPath = argv[++i];
        else if (std::strcmp (argv[i], "-o") == 0 && i + 1 < argc)
            outPath = argv[++i];
        else if (i == argc - 1)
            pluginUri = argv[i];
        else
            return fail (std::string ("unexpected argument ") + argv[i]);
    }

    if (inPath == nullptr || outPath == nullptr || pluginUri == nullptr)
        return fail ("usage: lv2-file-render -i IN -o OUT URI");

    SF_INFO inInfo{};
    SNDFILE* in = sf_open (inPath, SFM_READ, &inInfo);
    if (in == nullptr)
        return fail (std::string ("cannot read ") + inPath + ": " + sf_strerror (nullptr));

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);

    LilvNode* uri = lilv_new_uri (world, pluginUri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    lilv_node_free (uri);
    if (plugin == nullptr)
        return fail (std::string ("no plug-in <") + pluginUri + "> on LV2_PATH");

    Lv2UridMap urids;
    auto& map = urids.map;
    auto& unmap = urids.unmap;

    const int32_t maxBlock = blockSize;
    const float sampleRate = (float)inInfo.samplerate;
    const LV2_Options_Option options[]{
        {LV2_OPTIONS_INSTANCE, 0, map.map (&urids, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
         map.map (&urids, LV2_ATOM__Int), &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, map.map (&urids, LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t),
         map.map (&urids, LV2_ATOM__Int), &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, map.map (&urids, "http://lv2plug.in/ns/ext/parameters#sampleRate"),
         sizeof (float), map.map (&urids, LV2_ATOM__Float), &sampleRate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };

    const LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature unmapFeature{LV2_URID__unmap, &unmap};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options)};
    const LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[]{&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};

    LilvInstance* instance = lilv_plugin_instantiate (plugin, inInfo.samplerate, features);
    if (instance == nullptr)
        return fail ("the plug-in refused to instantiate");

    LilvNode* inputPort = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* audioPort = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* controlPort = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atomPort = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* optional = lilv_new_uri (world, LV2_CORE__connectionOptional);

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts), controls (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<AtomBuffer> atomIn, atomOut;
    atomIn.reserve (numPorts);
    atomOut.reserve (numPorts);

    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputPort);

        if (lilv_port_is_a (plugin, port, audioPort))
        {
            auto& buffers = isInput ? audioIn : audioOut;
            buffers.emplace_back (blockSize);
            lilv_instance_connect_port (instance, p, buffers.back().data());
        }
        else if (lilv_port_is_a (plugin, port, controlPort))
        {
            controls[p] = defaults[p] == defaults[p] ? defaults[p] : 0.0f;
            lilv_instance_connect_port (instance, p, &controls[p]);
        }
        else if (lilv_port_is_a (plugin, port, atomPort))
        {
            auto& buffers = isInput ? atomIn : atomOut;
            buffers.emplace_back();
            lilv_instance_connect_port (instance, p, buffers.back().sequence());
        }
        else if (!lilv_port_has_property (plugin, port, optional))
            return fail ("port " + std::to_string (p) + " has a type this host does not know");
    }

    if (inInfo.channels != (int)audioIn.size() && inInfo.channels != 1)
        return fail (std::to_string (inInfo.channels) + " channels cannot feed " +
                     std::to_string (audioIn.size()) + " audio inputs");

    SF_INFO outInfo{};
    outInfo.samplerate = inInfo.samplerate;
    outInfo.channels = (int)audioOut.size();
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open (outPath, SFM_WRITE, &outInfo);
    if (out == nullptr)
        return fail (std::string ("cannot write ") + outPath + ": " + sf_strerror (nullptr));

    const auto sequenceType = map.map (&urids, LV2_ATOM__Sequence);
    const auto chunkType = map.map (&urids, LV2_ATOM__Chunk);

    std::vector<float> interleavedIn ((size_t)blockSize * (size_t)inInfo.channels);
    std::vector<float> interleavedOut ((size_t)blockSize * audioOut.size());

    lilv_instance_activate (instance);
    for (;;)
    {
        const auto frames = (int)sf_readf_float (in, interleavedIn.data(), blockSize);
        if (frames <= 0)
            break;

        for (size_t ch = 0; ch < audioIn.size(); ++ch)
            for (int i = 0; i < frames; ++i)
                audioIn[ch][(size_t)i] =
                    interleavedIn[(size_t)i * (size_t)inInfo.channels + (inInfo.channels == 1 ? 0 : ch)];

        // An empty sequence in, and room for whatever the plug-in says back.
        for (auto& buffer : atomIn)
        {
            auto* sequence = buffer.sequence();
            sequence->atom.type = sequenceType;
            sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
            sequence->body.unit = 0;
            sequence->body.pad = 0;
        }
        for (auto& buffer : atomOut)
        {
            auto* sequence = buffer.sequence();
            sequence->atom.type = chunkType;
            sequence->atom.size = atomCapacity - sizeof (LV2_Atom);
        }

        lilv_instance_run (instance, (uint32_t)frames);

        for (size_t ch = 0; ch < audioOut.size(); ++ch)
            for (int i = 0; i < frames; ++i)
                interleavedOut[(size_t)i * audioOut.size() + ch] = audioOut[ch][(size_t)i];

        if (sf_writef_float (out, interleavedOut.data(), frames) != frames)
            return fail (std::string ("cannot write ") + outPath);
    }
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);

    sf_close (out);
    sf_close (in);
    for (auto* node : {inputPort, audioPort, controlPort, atomPort, optional})
        lilv_node_free (node);
    lilv_world_free (world);
    return 0;
}
