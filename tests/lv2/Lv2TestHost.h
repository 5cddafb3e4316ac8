#pragma once

#include "Lv2UridMap.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One instance of an LV2 plug-in in this process, driven through lilv as a host drives it:
// parameters go in and come back as patch messages on the atom ports, presets and states through
// lilv's state API. LV2_PATH decides what lilv finds.
class Lv2TestHost
{
public:
    static constexpr uint32_t blockSize = 256; // every run() processes one block of this length

    // How the host writes bufsz:maxBlockLength among the options it instantiates with: the atom
    // type (nullptr leaves the option out), the size in bytes (4 or 8) and the value.
    struct BlockLengthOption
    {
        const char* type;
        uint32_t size;
        int64_t value;
    };
    static constexpr BlockLengthOption int32BlockLength{LV2_ATOM__Int, sizeof (int32_t), blockSize};

    explicit Lv2TestHost (const std::string& pluginUri, double sampleRate = 48000.0,
                          BlockLengthOption blockLength = int32BlockLength);
    ~Lv2TestHost();

    Lv2TestHost (const Lv2TestHost&) = delete;
    Lv2TestHost& operator= (const Lv2TestHost&) = delete;

    bool isRunning() const { return instance != nullptr; }

    // A value the plug-in sent in a patch:Set, with the URI of its atom type.
    struct Value
    {
        float value;
        std::string type;
    };
    using Values = std::map<std::string, Value>; // by parameter URI

    // Queued for the next run().
    void setParameter (const std::string& parameterUri, float value);
    void requestValues (const std::string& parameterUri = {}); // patch:Get, of all without a URI

    // What every audio input gets in the next run()s (up to one block; silence by default), and
    // what each audio output held after the last one.
    void setInput (const std::vector<float>& block);
    const std::vector<std::vector<float>>& outputs() const { return audioOut; }

    // One block; what the plug-in announced in it.
    Values run();

    // The plug-in's presets by label, and applying one as a host does.
    std::map<std::string, std::string> presets();
    bool applyPreset (const std::string& presetUri);

    struct StateDeleter
    {
        void operator() (LilvState* state) const { lilv_state_free (state); }
    };
    using State = std::unique_ptr<LilvState, StateDeleter>;
    State saveState();
    void restoreState (const State& state);

    // The parameter's rdfs:range and scale points (labels by value) in the plug-in's Turtle.
    std::string rangeOf (const std::string& parameterUri);
    std::map<float, std::string> scalePointsOf (const std::string& parameterUri);

private:
    static constexpr uint32_t atomCapacity = 65536;

    LV2_URID uri (const char* text) { return urids (text); }

    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    Lv2UridMap urids;
    alignas (int64_t) unsigned char blockLengthValue[sizeof (int64_t)]{};
    float sampleRateOption;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureStorage;
    std::vector<const LV2_Feature*> features;

    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<float> controls;
    std::vector<uint64_t> atomIn = std::vector<uint64_t> (atomCapacity / sizeof (uint64_t));
    std::vector<uint64_t> atomOut = std::vector<uint64_t> (atomCapacity / sizeof (uint64_t));

    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequenceFrame;
};
