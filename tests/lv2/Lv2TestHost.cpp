/*
 * Hosts one plug-in instance inside the test process. The constructor finds the plug-in, offers it
 * options and features, connects its ports and activates it. Parameter changes and requests are
 * then appended to an input sequence that stays open between blocks; run closes it, processes one
 * block, collects the patch:Set replies and opens the next. Messages queued between two runs thus
 * arrive together, in order. Presets and states reach the instance through lilv instead, and the
 * range and scale point queries read only the bundle's data.
 */
#include "Lv2TestHost.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* rdfsLabel = "http://www.w3.org/2000/01/rdf-schema#label";
constexpr const char* rdfsRange = "http://www.w3.org/2000/01/rdf-schema#range";
constexpr const char* rdfValue = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value";

// Frees its lilv node at the end of the scope, early returns included. A copy would free the node
// twice, so copying is ruled out.
struct Node
{
    explicit Node (LilvNode* n) : node (n) {}
    ~Node() { lilv_node_free (node); }
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
    LilvNode* node;
};

// Offers lilv no value for any port, so a saved state holds only what the plug-in stores itself.
const void* noPortValue (const char*, void*, uint32_t*, uint32_t*)
{
    return nullptr;
}
} // namespace

// Returns early, with instance still null, if the plug-in is not found or refuses to instantiate;
// run and the state methods need an instance.
Lv2TestHost::Lv2TestHost (const std::string& pluginUri, double sampleRate, BlockLengthOption blockLength)
    : sampleRateOption ((float)sampleRate)
{
    lilv_world_load_all (world);
    const Node uriNode{lilv_new_uri (world, pluginUri.c_str())};
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode.node);
    if (plugin == nullptr)
        return;

    // A null type leaves the option out altogether, so a test can also try a host that announces
    // no block length.
    if (blockLength.type != nullptr)
    {
        // Little-endian, like every host this runs on: a shorter value is the low bytes.
        const auto size = std::min<size_t> (blockLength.size, sizeof (blockLengthValue));
        // For example, 512 given as a 2-byte value is copied as the bytes 00 02.
        std::memcpy (blockLengthValue, &blockLength.value, size);
        options.push_back ({LV2_OPTIONS_INSTANCE, 0, uri (LV2_BUF_SIZE__maxBlockLength), blockLength.size,
                            uri (blockLength.type), blockLengthValue});
    }
    options.push_back ({LV2_OPTIONS_INSTANCE, 0, uri ("http://lv2plug.in/ns/ext/parameters#sampleRate"),
                        sizeof (float), uri (LV2_ATOM__Float), &sampleRateOption});
    options.push_back ({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
    // Pointers into options and featureStorage are taken only once each is complete, since adding
    // an element could move the others. The null entry ends the list, which save and restore use
    // again.
    featureStorage = {{LV2_URID__map, &urids.map},
                      {LV2_URID__unmap, &urids.unmap},
                      {LV2_OPTIONS__options, options.data()},
                      {LV2_BUF_SIZE__boundedBlockLength, nullptr}};
    for (const auto& feature : featureStorage)
        features.push_back (&feature);
    features.push_back (nullptr);

    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    if (instance == nullptr)
        return;

    const Node audioPort{lilv_new_uri (world, LV2_CORE__AudioPort)};
    const Node controlPort{lilv_new_uri (world, LV2_CORE__ControlPort)};
    const Node atomPort{lilv_new_uri (world, LV2_ATOM__AtomPort)};
    const Node inputPort{lilv_new_uri (world, LV2_CORE__InputPort)};

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    // Sized before any port is connected, because the ports keep addresses inside it. The defaults
    // are written straight into the cells.
    controls.resize (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, controls.data());
    audioIn.reserve (numPorts);
    audioOut.reserve (numPorts);
    // Every atom input shares the one atomIn buffer, and every atom output shares atomOut.
    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, p);
        if (lilv_port_is_a (plugin, port, audioPort.node))
            lilv_instance_connect_port (instance, p,
                                        (lilv_port_is_a (plugin, port, inputPort.node) ? audioIn : audioOut)
                                            .emplace_back (blockSize)
                                            .data());
        else if (lilv_port_is_a (plugin, port, controlPort.node))
            lilv_instance_connect_port (instance, p, &controls[p]);
        else if (lilv_port_is_a (plugin, port, atomPort.node))
            lilv_instance_connect_port (
                instance, p, lilv_port_is_a (plugin, port, inputPort.node) ? atomIn.data() : atomOut.data());
    }

    // Init maps the atom types, so it comes first. The sequence opened here stays open for
    // messages until run closes it; unit 0 means frames.
    lv2_atom_forge_init (&forge, &urids.map);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.data()), atomCapacity);
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    lilv_instance_activate (instance);
}

Lv2TestHost::~Lv2TestHost()
{
    // Null if construction stopped early. The world goes last, since the instance was made from a
    // plug-in it owns.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (world);
}

// Only queues a patch:Set for the start of the next block; nothing changes before run. The value
// is sent as a float whatever range the parameter declares.
void Lv2TestHost::setParameter (const std::string& parameterUri, float value)
{
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &frame, 0, uri (LV2_PATCH__Set));
    lv2_atom_forge_key (&forge, uri (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, uri (parameterUri.c_str()));
    lv2_atom_forge_key (&forge, uri (LV2_PATCH__value));
    lv2_atom_forge_float (&forge, value);
    // Closes the object alone; the sequence around it remains open for more messages.
    lv2_atom_forge_pop (&forge, &frame);
}

void Lv2TestHost::requestValues (const std::string& parameterUri)
{
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &frame, 0, uri (LV2_PATCH__Get));
    // A patch:Get without a property asks for all values at once.
    if (!parameterUri.empty())
    {
        lv2_atom_forge_key (&forge, uri (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, uri (parameterUri.c_str()));
    }
    lv2_atom_forge_pop (&forge, &frame);
}

// Gives every input the same block, cut to the buffer length or padded with silence. run does not
// clear it, so it repeats until it is replaced.
void Lv2TestHost::setInput (const std::vector<float>& block)
{
    for (auto& input : audioIn)
    {
        std::fill (input.begin(), input.end(), 0.0f);
        std::copy_n (block.begin(), std::min (block.size(), input.size()), input.begin());
    }
}

Lv2TestHost::Values Lv2TestHost::run()
{
    lv2_atom_forge_pop (&forge, &sequenceFrame);
    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (atomOut.data());
    // Stated anew for each block, because the plug-in overwrites type and size with those of its
    // reply.
    out->atom.type = uri (LV2_ATOM__Chunk);
    out->atom.size = atomCapacity - sizeof (LV2_Atom);

    lilv_instance_run (instance, blockSize);

    Values values;
    LV2_ATOM_SEQUENCE_FOREACH (out, event)
    {
        if (event->body.type != uri (LV2_ATOM__Object))
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != uri (LV2_PATCH__Set))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // The 0 ends the list of keys. A key the object lacks leaves its pointer null, and the
        // event is then skipped.
        lv2_atom_object_get (object, uri (LV2_PATCH__property), &property, uri (LV2_PATCH__value), &value, 0);
        if (property == nullptr || property->type != uri (LV2_ATOM__URID) || value == nullptr)
            continue;

        // Int and Bool atoms both hold a 32-bit integer. Any other type still produces an entry,
        // with -1.0e30 as its number, and the type stored beside it tells what arrived.
        const auto number = [&]
        {
            if (value->type == uri (LV2_ATOM__Float))
                return reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            if (value->type == uri (LV2_ATOM__Int) || value->type == uri (LV2_ATOM__Bool))
                return (float)reinterpret_cast<const LV2_Atom_Int*> (value)->body;
            return -1.0e30f;
        }();
        const auto* name = urids.unmapUrid (&urids, reinterpret_cast<const LV2_Atom_URID*> (property)->body);
        // A property announced twice in one block keeps its last value.
        values[name] = {number, urids.unmapUrid (&urids, value->type)};
    }

    // Starts an empty sequence at the front of the buffer; otherwise the next run would deliver
    // the old messages again.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.data()), atomCapacity);
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    return values;
}

// Maps label to URI. Presets without a label are left out, and of two with the same label the
// later one stays.
std::map<std::string, std::string> Lv2TestHost::presets()
{
    std::map<std::string, std::string> result;
    const Node presetClass{lilv_new_uri (world, LV2_PRESETS__Preset)};
    const Node label{lilv_new_uri (world, rdfsLabel)};
    auto* related = lilv_plugin_get_related (plugin, presetClass.node);
    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        lilv_world_load_resource (world, preset);
        const Node name{lilv_world_get (world, preset, label.node, nullptr)};
        if (name.node != nullptr)
            result[lilv_node_as_string (name.node)] = lilv_node_as_uri (preset);
    }
    lilv_nodes_free (related);
    return result;
}

// False if lilv finds no state under the URI. After true, the new values are seen in what the next
// run returns.
bool Lv2TestHost::applyPreset (const std::string& presetUri)
{
    const Node preset{lilv_new_uri (world, presetUri.c_str())};
    lilv_world_load_resource (world, preset.node);
    const State state{lilv_state_new_from_world (world, &urids.map, preset.node)};
    if (state == nullptr)
        return false;

    restoreState (state);
    return true;
}

Lv2TestHost::State Lv2TestHost::saveState()
{
    // The four null directories mean that no files go with the state. The flags ask for plain
    // values that can be copied and carried to another machine.
    return State{lilv_state_new_from_instance (plugin, instance, &urids.map, nullptr, nullptr, nullptr,
                                               nullptr, noPortValue, nullptr,
                                               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data())};
}

// LV2 forbids restoring while run is executing, so call this between blocks. Without a port
// setter, control ports keep their values.
void Lv2TestHost::restoreState (const State& state)
{
    lilv_state_restore (state.get(), instance, nullptr, nullptr, 0, features.data());
}

std::string Lv2TestHost::rangeOf (const std::string& parameterUri)
{
    const Node parameter{lilv_new_uri (world, parameterUri.c_str())};
    const Node range{lilv_new_uri (world, rdfsRange)};
    const Node value{lilv_world_get (world, parameter.node, range.node, nullptr)};
    // An absent range, or one that is no URI, gives an empty string.
    return value.node != nullptr && lilv_node_is_uri (value.node) ? lilv_node_as_uri (value.node) : "";
}

std::map<float, std::string> Lv2TestHost::scalePointsOf (const std::string& parameterUri)
{
    const Node parameter{lilv_new_uri (world, parameterUri.c_str())};
    const Node scalePoint{lilv_new_uri (world, LV2_CORE__scalePoint)};
    const Node value{lilv_new_uri (world, rdfValue)};
    const Node label{lilv_new_uri (world, rdfsLabel)};

    std::map<float, std::string> result;
    // Each scale point is a node of its own, so its value and label take a second query. A point
    // lacking either is skipped, and a parameter without points gives an empty map.
    auto* points = lilv_world_find_nodes (world, parameter.node, scalePoint.node, nullptr);
    LILV_FOREACH (nodes, i, points)
    {
        const auto* point = lilv_nodes_get (points, i);
        const Node number{lilv_world_get (world, point, value.node, nullptr)};
        const Node name{lilv_world_get (world, point, label.node, nullptr)};
        if (number.node != nullptr && name.node != nullptr)
            result[lilv_node_as_float (number.node)] = lilv_node_as_string (name.node);
    }
    lilv_nodes_free (points);
    return result;
}
