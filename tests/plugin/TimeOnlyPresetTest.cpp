#include "plugin/FactoryPresets.h"
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string_view>

// A factory preset at Detune 0 makes its width from time alone: once its ramps have run, an impulse
// must come out with its copies exactly at the Delay and Delay + Offset times, however the preset
// was reached (a fresh instance, a glide from the defaults, after any other preset), since hosts
// restore presets at any of those moments.
namespace
{
size_t indexOf (const char* id)
{
    const auto found =
        std::find_if (parameterTable.begin(), parameterTable.end(),
                      [id] (const ParameterEntry& entry) { return std::string_view (entry.id) == id; });
    return (size_t)std::distance (parameterTable.begin(), found);
}

float valueOf (const std::array<float, numParameters>& values, const char* id)
{
    return values[indexOf (id)];
}

// The plug-in's own state block, restored as a host restores a preset or a project.
void restore (OstraneZirelProcessor& processor, const std::array<float, numParameters>& values)
{
    juce::XmlElement parameters ("PARAMETERS");
    for (size_t i = 0; i < numParameters; ++i)
    {
        auto* param = parameters.createNewChildElement ("PARAM");
        param->setAttribute ("id", parameterTable[i].id);
        param->setAttribute ("value", (double)values[i]);
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (parameters, block);
    processor.setStateInformation (block.getData(), (int)block.getSize());
}

struct Stereo
{
    std::vector<float> left, right;
};

// Half a second of silence, for every ramp to end and every line and filter to empty, then a unit
// impulse at sample 0 of the returned output.
Stereo impulseAfterSettling (ProcessorRig& rig, int length)
{
    const auto settle = (size_t)(rig.sampleRate / 2);
    Stereo silence{std::vector<float> (settle), std::vector<float> (settle)};
    rig.process (silence.left, silence.right);

    Stereo out{std::vector<float> ((size_t)length), std::vector<float> ((size_t)length)};
    out.left[0] = out.right[0] = 1.0f;
    rig.process (out.left, out.right);
    return out;
}

// Voice through the plug-in for a while, so that every voice has moved on.
void playVoice (ProcessorRig& rig, double seconds)
{
    auto left = makeVoiceSignal ((int)(rig.sampleRate * seconds), rig.sampleRate);
    auto right = left;
    rig.process (left, right);
}

struct Arrival
{
    const char* how;
    std::function<void (ProcessorRig&, const FactoryPreset&)> reach;
};

std::vector<Arrival> arrivals()
{
    std::vector<Arrival> list{
        {"restored before the first prepare",
         [] (ProcessorRig& rig, const FactoryPreset& preset)
         {
             restore (rig.processor, preset.values);
             rig.prepare();
         }},
        {"restored after a block at the defaults, gliding from them",
         [] (ProcessorRig& rig, const FactoryPreset& preset)
         {
             rig.prepare();
             playVoice (rig, 0.1);
             restore (rig.processor, preset.values);
             playVoice (rig, 0.1);
         }},
    };
    for (const auto& other : factoryPresets)
        list.push_back ({other.name, [&other] (ProcessorRig& rig, const FactoryPreset& preset)
                         {
                             rig.prepare();
                             restore (rig.processor, other.values);
                             playVoice (rig, 0.3);
                             restore (rig.processor, preset.values);
                             playVoice (rig, 0.1);
                         }});
    return list;
}
} // namespace

TEST (TimeOnlyPresets, ImpulseCopiesLandOnTheKnobTimesHoweverThePresetIsReached)
{
    std::vector<const FactoryPreset*> timeOnly;
    for (const auto& preset : factoryPresets)
        if (valueOf (preset.values, "detune") == 0.0f)
            timeOnly.push_back (&preset);
    ASSERT_FALSE (timeOnly.empty());

    for (const auto* preset : timeOnly)
    {
        SCOPED_TRACE (preset->name);
        EXPECT_EQ (valueOf (preset->values, "mode"), 1.0f)
            << "at Detune 0 only Drift is a plain delay; Static stops its phases wherever they are";

        const auto spread = valueOf (preset->values, "spread") * 0.01f;
        ASSERT_GT (spread, 0.0f) << "the copies are told apart by their sides";

        // Rates at which the knob times are whole samples.
        for (const auto rate : {48000.0, 96000.0})
        {
            SCOPED_TRACE (rate);
            const auto samples = [rate] (float ms) { return (int)std::lround (ms * rate / 1000.0); };
            const auto delay = samples (valueOf (preset->values, "delay"));
            const auto later = delay + samples (valueOf (preset->values, "offset"));
            const auto length = later + (int)(rate / 100);

            // The dry voice and the ambience, which the mix leaves alone: what is left is the copies.
            ProcessorRig dryRig (rate);
            auto dryValues = preset->values;
            dryValues[indexOf ("mix")] = 0.0f;
            restore (dryRig.processor, dryValues);
            dryRig.prepare();
            const auto dryAndAmbience = impulseAfterSettling (dryRig, length);

            // Undoes the pan law: the left copy A reaches L with cos and R with sin of the spread
            // angle, the right copy B the other way round.
            const auto angle = (1.0f - spread) * 0.7853982f;
            const auto cs = std::cos (angle), sn = std::sin (angle), det = cs * cs - sn * sn;

            Stereo first;
            for (const auto& arrival : arrivals())
            {
                SCOPED_TRACE (arrival.how);
                ProcessorRig rig (rate);
                arrival.reach (rig, *preset);
                const auto out = impulseAfterSettling (rig, length);

                Stereo copies{std::vector<float> ((size_t)length), std::vector<float> ((size_t)length)};
                for (size_t i = 1; i < (size_t)length; ++i)
                {
                    const auto l = out.left[i] - dryAndAmbience.left[i];
                    const auto r = out.right[i] - dryAndAmbience.right[i];
                    copies.left[i] = (cs * l - sn * r) / det;
                    copies.right[i] = (cs * r - sn * l) / det;
                }

                constexpr float silent = 1.0e-6f;
                const auto startOf = [&] (const std::vector<float>& copy)
                {
                    const auto onset = std::find_if (copy.begin() + 1, copy.end(),
                                                     [] (float v) { return std::abs (v) > silent; });
                    return (int)std::distance (copy.begin(), onset);
                };
                EXPECT_EQ (startOf (copies.left), delay) << "left copy";
                EXPECT_EQ (startOf (copies.right), later) << "right copy";
                EXPECT_GT (std::abs (copies.left[(size_t)delay]), 1000 * silent);

                // Both copies are the same filtered impulse, the right one the offset later.
                float shapeDifference = 0.0f;
                for (int i = 0; i + later < length; ++i)
                    shapeDifference = std::max (shapeDifference, std::abs (copies.right[(size_t)(later + i)] -
                                                                           copies.left[(size_t)(delay + i)]));
                EXPECT_LT (shapeDifference, silent);

                if (first.left.empty())
                {
                    first = copies;
                    continue;
                }
                float difference = 0.0f;
                for (size_t i = 0; i < (size_t)length; ++i)
                    difference = std::max ({difference, std::abs (copies.left[i] - first.left[i]),
                                            std::abs (copies.right[i] - first.right[i])});
                EXPECT_LT (difference, silent) << "differs from a fresh instance";
            }
        }
    }
}
