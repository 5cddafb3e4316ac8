#include "support/GoldenFile.h"
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

// The whole chain's output is fixed by its arithmetic: any change to it shows up here.
namespace
{
struct ChainCase
{
    const char* golden;
    double sampleRate;
    std::vector<std::pair<const char*, float>> settings;
};

const ChainCase chainCases[]{
    {"plugin/chain_defaults_44100", 44100.0, {}},
    {"plugin/chain_static_48000", 48000.0, {{"mode", 0.0f}, {"detune", 25.0f}, {"offset", 0.0f}}},
    {"plugin/chain_extremes_96000",
     96000.0,
     {{"detune", 50.0f},
      {"delay", 3.0f},
      {"offset", 25.0f},
      {"spread", 100.0f},
      {"mix", 100.0f},
      {"lowCut", 600.0f},
      {"highCut", 20000.0f},
      {"space", 100.0f},
      {"outputTrim", 12.0f}}},
};
} // namespace

TEST (ChainOutput, MatchesStoredOutput)
{
    constexpr int length = 6144;

    for (const auto& c : chainCases)
    {
        SCOPED_TRACE (c.golden);
        ProcessorRig rig (c.sampleRate);
        for (const auto& [id, value] : c.settings)
            rig.set (id, value);
        rig.prepare();

        auto left = makeVoiceSignal (length, c.sampleRate, 0.5f, 0);
        auto right = makeVoiceSignal (length, c.sampleRate, 0.4f, 1);
        rig.process (left, right);

        // Every third frame keeps the files small while still pinning every stage.
        std::vector<float> kept;
        for (int i = 0; i < length; i += 3)
        {
            kept.push_back (left[(size_t)i]);
            kept.push_back (right[(size_t)i]);
        }
        expectMatchesGolden (c.golden, kept);
    }
}
