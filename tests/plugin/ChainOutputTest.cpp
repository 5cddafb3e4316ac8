/*
 * Runs the same voice through the reference chain and the plug-in under equal settings, for each
 * case at its own sample rate. The reference is compared with the stored file and the plug-in with
 * the reference, so a failure shows which of the two has moved. Both comparisons use the same
 * thinned, interleaved list of samples.
 */
#include "dsp/reference/ReferenceChain.h"
#include "support/GoldenFile.h"
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>

// The whole chain's output is fixed by its arithmetic: the stored outputs pin the plain per-sample
// chain, and the plug-in must stay within 1e-6 of it.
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

// Reads the values back from the processor, in parameterTable order, so that the reference runs on
// what the plug-in really holds and not on the numbers in the case.
DoublerSettings settingsOf (OstraneZirelProcessor& processor)
{
    DoublerSettings::RawValues raw;
    for (size_t i = 0; i < numParameters; ++i)
        raw[i] = processor.apvts.getRawParameterValue (parameterTable[i].id)->load();
    return DoublerSettings::fromRaw (raw);
}

// Every third frame keeps the files small while still pinning every stage.
std::vector<float> everyThirdFrame (const std::vector<float>& left, const std::vector<float>& right)
{
    std::vector<float> kept;
    // Takes frames 0, 3, 6 and so on, left before right: 6144 frames become 2048 pairs, or 4096
    // values.
    for (size_t i = 0; i < left.size(); i += 3)
    {
        kept.push_back (left[i]);
        kept.push_back (right[i]);
    }
    return kept;
}
} // namespace

TEST (ChainOutput, ReferenceMatchesStoredOutputAndPluginStaysWithinItsBound)
{
    // Must stay a multiple of rig.blockSize: the reference loop below processes whole blocks and
    // would otherwise run past the end of the vectors.
    constexpr int length = 6144;

    for (const auto& c : chainCases)
    {
        SCOPED_TRACE (c.golden);
        ProcessorRig rig (c.sampleRate);
        for (const auto& [id, value] : c.settings)
            rig.set (id, value);
        rig.prepare();

        const auto left = makeVoiceSignal (length, c.sampleRate, 0.5f, 0);
        const auto right = makeVoiceSignal (length, c.sampleRate, 0.4f, 1);

        auto referenceLeft = left, referenceRight = right;
        ReferenceChain reference;
        reference.prepare (c.sampleRate, settingsOf (rig.processor));
        for (int done = 0; done < length; done += rig.blockSize)
        {
            reference.setSettings (settingsOf (rig.processor));
            reference.process (referenceLeft.data() + done, referenceRight.data() + done, rig.blockSize);
        }

        const auto expected = everyThirdFrame (referenceLeft, referenceRight);
        expectMatchesGolden (c.golden, expected);

        auto pluginLeft = left, pluginRight = right;
        rig.process (pluginLeft, pluginRight);
        const auto actual = everyThirdFrame (pluginLeft, pluginRight);

        // Even indices are left and odd ones right, and the frame is i / 2 * 3 in whole numbers,
        // so value 7 is the right sample of frame 9. A NaN fails too, since it compares false.
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_LE (std::abs (actual[i] - expected[i]), 1e-6f) << "value " << i;
    }
}
