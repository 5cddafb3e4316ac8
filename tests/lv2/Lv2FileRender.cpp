// Runs an LV2 plug-in over a sound file with Debian's lilv and libsndfile, as lv2apply does, but
// as a complete host. lv2apply (lilv 0.24.14) instantiates with no host features at all and
// refuses atom ports, so it cannot run a plug-in that needs urid:map, options and bounded block
// lengths and talks through atom ports, which every JUCE LV2 plug-in does.
//
//     lv2-file-render [--preset PRESET_URI] [--print-state] -i IN -o OUT URI
//     lv2-file-render --list-presets URI
//
// Control inputs stay at their defaults; a mono file feeds every audio input, as in lv2apply.
// The output is a 32-bit float WAV with one channel per audio output. --preset applies a preset
// through lilv's state API before the run; --print-state prints what the plug-in saves after it,
// one "KEY VALUE" line per string property. --list-presets prints "URI LABEL" per preset.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <sndfile.h>

#include "Lv2UridMap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Frames per run call and the length of each audio buffer. It is also announced to the plug-in as
// its longest block, so a change here reaches all three together.
constexpr int blockSize = 512;
// Bytes in each atom buffer, counting the 8-byte LV2_Atom header in front.
constexpr uint32_t atomCapacity = 65536;

// Reports on stderr, which keeps stdout for the listings, and returns main's exit status so that a
// caller can leave with one return statement.
int fail (const std::string& message)
{
    std::fprintf (stderr, "lv2-file-render: %s\n", message.c_str());
    return 1;
}

// The plug-in's saved state: every string property, by key.
struct SavedStrings
{
    const Lv2UridMap* urids;
    // URID of atom:String, mapped before the save starts so that store only has to compare
    // numbers.
    uint32_t stringType;
    // Sorted by key, so the printed order does not depend on the order of saving. A key stored
    // twice keeps its last value.
    std::map<std::string, std::string> values;

    // Called by the plug-in's save once per property, with the SavedStrings that main passed as
    // handle. The text is copied, since value need not outlive the call.
    static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                   uint32_t type, uint32_t)
    {
        auto& saved = *static_cast<SavedStrings*> (handle);
        // URIDs count from 1 and the list from 0, so key 1 is uris[0]; 0 is no valid URID. The
        // size of an atom string includes its terminator: "abc" arrives with size 4 and strnlen
        // keeps 3 characters, never reading past size.
        if (type == saved.stringType && key >= 1 && key <= saved.urids->uris.size())
            saved.values[saved.urids->uris[key - 1]] = std::string (
                static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));
        // Success also for properties that were skipped, so that one of another type does not make
        // the plug-in abandon its save.
        return LV2_STATE_SUCCESS;
    }
};

// Needs a world whose bundles are already loaded, and leaves both world and plug-in to the caller.
int listPresets (LilvWorld* world, const LilvPlugin* plugin)
{
    LilvNode* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri (world, LILV_NS_RDFS "label");
    LilvNodes* presets = lilv_plugin_get_related (plugin, presetClass);
    LILV_FOREACH (nodes, i, presets)
    {
        const LilvNode* preset = lilv_nodes_get (presets, i);
        // Discovery reads only the manifests; a preset's label may stand in a file of its own,
        // which has to be loaded before the query.
        lilv_world_load_resource (world, preset);
        LilvNode* name = lilv_world_get (world, preset, label, nullptr);
        // A preset without a label is still listed, with nothing after the space.
        std::printf ("%s %s\n", lilv_node_as_uri (preset), name != nullptr ? lilv_node_as_string (name) : "");
        lilv_node_free (name);
    }
    lilv_nodes_free (presets);
    lilv_node_free (label);
    lilv_node_free (presetClass);
    return 0;
}

// An atom buffer, aligned for the sequence header.
struct AtomBuffer
{
    // 65536 / 8 = 8192 elements; uint64_t gives the 8-byte alignment that atoms require.
    std::vector<uint64_t> storage = std::vector<uint64_t> (atomCapacity / sizeof (uint64_t));
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
};
} // namespace

// Works in a fixed order: parse, open the input, instantiate, connect every port, apply the
// preset, activate, stream blocks, deactivate, print the state, release. Ports come before the
// preset and the preset before activation, so the first block already runs with the preset's
// values.
int main (int argc, char** argv)
{
    const char* inPath = nullptr;
    const char* outPath = nullptr;
    const char* pluginUri = nullptr;
    const char* presetUri = nullptr;
    bool printState = false;
    bool listOnly = false;

    // An option that takes a value matches only if another argument follows it. Anything unmatched
    // is taken as the plug-in URI in last place and is an error anywhere else.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--preset") == 0 && i + 1 < argc)
            presetUri = argv[++i];
        else if (std::strcmp (argv[i], "--print-state") == 0)
            printState = true;
        else if (std::strcmp (argv[i], "--list-presets") == 0)
            listOnly = true;
        else if (std::strcmp (argv[i], "-i") == 0 && i + 1 < argc)
            inPath = argv[++i];
        else if (std::strcmp (argv[i], "-o") == 0 && i + 1 < argc)
            outPath = argv[++i];
        else if (i == argc - 1)
            pluginUri = argv[i];
        else
            return fail (std::string ("unexpected argument ") + argv[i]);
    }

    // Listing needs neither sound file nor instance. Without a URI it falls through to the usage
    // message.
    if (listOnly && pluginUri != nullptr)
    {
        LilvWorld* world = lilv_world_new();
        lilv_world_load_all (world);
        LilvNode* uri = lilv_new_uri (world, pluginUri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
        const auto status = plugin != nullptr
                                ? listPresets (world, plugin)
                                : fail (std::string ("no plug-in <") + pluginUri + "> on LV2_PATH");
        lilv_world_free (world);
        return status;
    }

    if (inPath == nullptr || outPath == nullptr || pluginUri == nullptr)
        return fail ("usage: lv2-file-render [--preset PRESET_URI] [--print-state] -i IN -o OUT URI\n"
                     "       lv2-file-render --list-presets URI");

    // Zeroed because libsndfile wants format 0 when opening for reading; it fills in rate and
    // channels itself.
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

    // Declared before the instance is made, and alive until main returns, because the features
    // below point into it.
    Lv2UridMap urids;
    auto& map = urids.map;
    auto& unmap = urids.unmap;

    const int32_t maxBlock = blockSize;
    const float sampleRate = (float)inInfo.samplerate;
    // The options hold pointers, not values, so maxBlock and sampleRate must live as long as the
    // plug-in may read them. The entry of zeros ends the list.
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
    // Promises that no run exceeds maxBlockLength. The read loop keeps this by asking for at most
    // blockSize frames; a shorter last block is allowed.
    const LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    // Null-terminated, and passed again when state is restored and saved.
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
    // One cell per port, indexed by port number. The size must not change after this, since
    // control ports are connected to addresses inside controls.
    std::vector<float> defaults (numPorts), controls (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    // These lists may grow while ports are being connected: moving an inner vector keeps its heap
    // block, so the addresses already handed out stay valid.
    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<AtomBuffer> atomIn, atomOut;
    atomIn.reserve (numPorts);
    atomOut.reserve (numPorts);

    // Port order sets channel order: the first audio input gets channel 0. A port of an unknown
    // type stays unconnected if it is marked optional; otherwise the program stops, because LV2
    // requires the remaining ports to be connected before run.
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
            // lilv gives NaN for a port without a default, and NaN is the one value unequal to
            // itself. A default of 0.5 stays 0.5, NaN becomes 0. Control outputs get a cell too,
            // for the plug-in to write to.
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

    // Two channels fit two inputs, and one channel fits any number. Checked before the output is
    // opened, so a mismatch leaves no new file behind.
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

    if (presetUri != nullptr)
    {
        LilvNode* preset = lilv_new_uri (world, presetUri);
        lilv_world_load_resource (world, preset);
        LilvState* state = lilv_state_new_from_world (world, &map, preset);
        lilv_node_free (preset);
        if (state == nullptr)
            return fail (std::string ("no preset <") + presetUri + ">");
        // No port setter is passed, so only the plug-in's own properties are restored and the
        // control ports keep the values chosen above.
        lilv_state_restore (state, instance, nullptr, nullptr, 0, features);
        lilv_state_free (state);
    }

    const auto sequenceType = map.map (&urids, LV2_ATOM__Sequence);
    const auto chunkType = map.map (&urids, LV2_ATOM__Chunk);

    // Counted in samples, not frames: a stereo file needs 512 * 2 = 1024.
    std::vector<float> interleavedIn ((size_t)blockSize * (size_t)inInfo.channels);
    std::vector<float> interleavedOut ((size_t)blockSize * audioOut.size());

    lilv_instance_activate (instance);
    for (;;)
    {
        // Returns frames, fewer than asked for at the end of the file. A file of 1000 frames gives
        // 512, 488 and then 0, which ends the loop.
        const auto frames = (int)sf_readf_float (in, interleavedIn.data(), blockSize);
        if (frames <= 0)
            break;

        // Splits the frames by channel. In a stereo file, frame 3 of channel 1 is sample 3 * 2 + 1
        // = 7; in a mono file every input reads sample 3.
        for (size_t ch = 0; ch < audioIn.size(); ++ch)
            for (int i = 0; i < frames; ++i)
                audioIn[ch][(size_t)i] =
                    interleavedIn[(size_t)i * (size_t)inInfo.channels + (inInfo.channels == 1 ? 0 : ch)];

        // An empty sequence in, and room for whatever the plug-in says back.
        for (auto& buffer : atomIn)
        {
            auto* sequence = buffer.sequence();
            sequence->atom.type = sequenceType;
            // An atom's size leaves out its own header, so an empty sequence still counts the 8
            // bytes of unit and pad. Unit 0 means time stamps in frames.
            sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
            sequence->body.unit = 0;
            sequence->body.pad = 0;
        }
        for (auto& buffer : atomOut)
        {
            auto* sequence = buffer.sequence();
            // The plug-in replaces type and size with those of the sequence it writes, so the free
            // space, 65536 - 8 = 65528 bytes, must be stated again before each run.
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

    if (printState)
    {
        // Asked for after the last block but before the instance is freed, as save works on the
        // live handle.
        const auto* stateInterface = static_cast<const LV2_State_Interface*> (
            lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        if (stateInterface == nullptr)
            return fail ("the plug-in has no state interface");

        SavedStrings saved{&urids, map.map (&urids, LV2_ATOM__String), {}};
        if (stateInterface->save (lilv_instance_get_handle (instance), SavedStrings::store, &saved, 0,
                                  features) != LV2_STATE_SUCCESS)
            return fail ("the plug-in could not save its state");
        for (const auto& [key, value] : saved.values)
            std::printf ("%s %s\n", key.c_str(), value.c_str());
    }

    // The instance goes first, while its buffers, features and world still exist.
    lilv_instance_free (instance);

    // Closing completes the WAV header with the final length.
    sf_close (out);
    sf_close (in);
    // Nodes belong to their world and must be freed before it.
    for (auto* node : {inputPort, audioPort, controlPort, atomPort, optional})
        lilv_node_free (node);
    lilv_world_free (world);
    return 0;
}
