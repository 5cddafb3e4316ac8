#include "dsp/DoublerChain.h"
#include "dsp/reference/ReferenceChain.h"
#include "plugin/FactoryPresets.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

// DoublerChain does the reference chain's work in another order and skips what cannot be heard. Its
// output may differ from the reference by rounding only, in every mode, at every rate, under
// automation and at the ends of every range: at most 1e-6 on a full-scale voice and 1e-5 (-100 dBFS)
// on full-scale noise, where a read position one unit of its own apart already moves the output by
// more than 1e-6.
namespace
{
using Settings = DoublerChain::Settings;
using RawValues = Settings::RawValues;

enum class Input
{
    silence,
    voice,
    noise
};

struct Stereo
{
    std::vector<float> left, right;
    std::array<double, 3> meterSums{}; // the running averages of L * R, L * L and R * R at the end
};

// Full scale: the voice peaks near 1.6 at its loudest, the noise is uniform over [-1, 1).
Stereo makeInput (Input kind, bool stereo, int length, double sampleRate)
{
    const auto channel = [&] (int variant)
    {
        if (kind == Input::voice)
            return makeVoiceSignal (length, sampleRate, 1.9f, variant);
        if (kind == Input::noise)
            return makeNoise (length, 1.0f, variant);
        return std::vector<float> ((size_t)length);
    };

    Stereo s{channel (0), channel (1)};
    if (!stereo)
        s.right = s.left;
    return s;
}

// A parameter move: which parameter, to which value, from which sample on.
struct Move
{
    double atSeconds;
    ParameterIndex parameter;
    float value;
};

struct Scenario
{
    const char* name;
    double sampleRate;
    Input input;
    bool stereo;
    RawValues start;
    std::vector<Move> moves;

    float bound() const { return input == Input::noise ? 1e-5f : 1e-6f; }
};

RawValues defaultsWith (const std::vector<std::pair<ParameterIndex, float>>& changes)
{
    auto raw = defaultRawValues();
    for (const auto& [parameter, value] : changes)
        raw[parameter] = value;
    return raw;
}

// Every parameter moved once, one after the other, while the earlier ramps are still running.
std::vector<Move> everyParameterAutomated()
{
    return {{0.05, detuneIndex, 37.0f},    {0.06, delayIndex, 31.0f},     {0.07, offsetIndex, 17.0f},
            {0.08, spreadIndex, 90.0f},    {0.09, mixIndex, 80.0f},       {0.10, lowCutIndex, 400.0f},
            {0.11, highCutIndex, 3500.0f}, {0.12, spaceIndex, 70.0f},     {0.13, modeIndex, 0.0f},
            {0.14, monoCheckIndex, 1.0f},  {0.15, outputTrimIndex, 6.0f}, {0.17, monoCheckIndex, 0.0f},
            {0.18, bypassIndex, 1.0f},     {0.21, bypassIndex, 0.0f},     {0.22, modeIndex, 1.0f},
            {0.23, detuneIndex, 3.0f},     {0.24, delayIndex, 5.0f}};
}

const std::vector<std::pair<ParameterIndex, float>> rangeEndsHigh{
    {detuneIndex, 50.0f},  {delayIndex, 40.0f},      {offsetIndex, 25.0f},
    {spreadIndex, 100.0f}, {mixIndex, 100.0f},       {spaceIndex, 100.0f},
    {lowCutIndex, 600.0f}, {highCutIndex, 20000.0f}, {outputTrimIndex, 12.0f}};
const std::vector<std::pair<ParameterIndex, float>> rangeEndsLow{
    {detuneIndex, 0.0f},  {delayIndex, 3.0f},      {offsetIndex, 0.0f},
    {spreadIndex, 0.0f},  {mixIndex, 0.0f},        {spaceIndex, 0.0f},
    {lowCutIndex, 20.0f}, {highCutIndex, 2000.0f}, {outputTrimIndex, -24.0f}};

std::vector<Scenario> scenarios()
{
    const auto staticMode = defaultsWith ({{modeIndex, 0.0f}});
    const auto driftMode = defaultsWith ({{modeIndex, 1.0f}});
    const auto defaults = defaultRawValues();
    auto highStatic = rangeEndsHigh;
    highStatic.push_back ({modeIndex, 0.0f});
    auto lowStatic = rangeEndsLow;
    lowStatic.push_back ({modeIndex, 0.0f});
    const std::vector<Move> modeSwitches{
        {0.1, modeIndex, 0.0f}, {0.2, modeIndex, 1.0f}, {0.215, modeIndex, 0.0f}};

    std::vector<Scenario> all{
        {"static noise 44100 stereo", 44100.0, Input::noise, true, staticMode, {}},
        {"drift noise 44100 mono", 44100.0, Input::noise, false, driftMode, {}},
        {"static voice 48000 mono", 48000.0, Input::voice, false, staticMode, {}},
        {"drift voice 48000 stereo", 48000.0, Input::voice, true, driftMode, {}},
        {"mode switches noise 48000", 48000.0, Input::noise, true, staticMode, modeSwitches},
        {"automated noise 44100", 44100.0, Input::noise, true, defaults, everyParameterAutomated()},
        {"automated voice 96000", 96000.0, Input::voice, false, defaults, everyParameterAutomated()},
        {"automated noise 192000", 192000.0, Input::noise, true, staticMode, everyParameterAutomated()},
        {"range ends high drift noise 96000", 96000.0, Input::noise, true, defaultsWith (rangeEndsHigh), {}},
        {"range ends high static noise 192000", 192000.0, Input::noise, false, defaultsWith (highStatic), {}},
        {"range ends low drift noise 44100", 44100.0, Input::noise, true, defaultsWith (rangeEndsLow), {}},
        {"range ends low static voice 48000", 48000.0, Input::voice, true, defaultsWith (lowStatic), {}},
        {"silence drift 48000", 48000.0, Input::silence, true, driftMode, everyParameterAutomated()},
        {"mono check and bypass noise 48000",
         48000.0,
         Input::noise,
         true,
         defaultsWith ({{monoCheckIndex, 1.0f}, {bypassIndex, 1.0f}}),
         {{0.05, bypassIndex, 0.0f}, {0.15, monoCheckIndex, 0.0f}}},
    };

    // The factory bank on the voice, as users start from it.
    for (const auto& preset : factoryPresets)
        all.push_back ({preset.name, 48000.0, Input::voice, false, preset.values, {}});

    return all;
}

// Runs a chain over the scenario in host blocks of at most blockSize samples. As a host does for
// automation, a block is cut where a parameter moves, so every way of cutting sees each move at the
// same sample.
template <typename Chain>
Stereo run (const Scenario& scenario, int blockSize)
{
    const auto length = (int)(0.3 * scenario.sampleRate);
    auto signal = makeInput (scenario.input, scenario.stereo, length, scenario.sampleRate);

    auto raw = scenario.start;
    Chain chain;
    chain.prepare (scenario.sampleRate, Settings::fromRaw (raw));

    const auto sampleOf = [&] (const Move& move) { return (int)(move.atSeconds * scenario.sampleRate); };

    for (int done = 0; done < length;)
    {
        auto end = std::min (done + blockSize, length);
        for (const auto& move : scenario.moves)
        {
            const auto at = sampleOf (move);
            if (at == done)
                raw[move.parameter] = move.value;
            else if (at > done && at < end)
                end = at;
        }

        chain.setSettings (Settings::fromRaw (raw));
        chain.process (signal.left.data() + done, signal.right.data() + done, end - done);
        done = end;
    }

    const auto averages = chain.getAverages();
    signal.meterSums = {averages.lr, averages.ll, averages.rr};
    return signal;
}

float maxDifference (const Stereo& a, const Stereo& b)
{
    auto largest = 0.0f;
    for (size_t i = 0; i < a.left.size(); ++i)
        largest = std::max ({largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i])});
    return largest;
}
} // namespace

TEST (DoublerChain, StaysWithinTheBoundOfTheReferenceChain)
{
    for (const auto& scenario : scenarios())
    {
        SCOPED_TRACE (scenario.name);
        const auto reference = run<ReferenceChain> (scenario, 512);
        const auto chain = run<DoublerChain> (scenario, 512);

        const auto difference = maxDifference (reference, chain);
        std::cout << "[ max |difference| ] " << scenario.name << ": " << difference << " (bound "
                  << scenario.bound() << ")\n";
        EXPECT_LE (difference, scenario.bound());
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR (chain.meterSums[k], reference.meterSums[k], scenario.bound()) << "meter sum " << k;

        // A scenario that fades nothing in would not compare anything.
        if (scenario.input != Input::silence)
        {
            EXPECT_GT (maxDifference (reference, makeInput (scenario.input, scenario.stereo,
                                                            (int)reference.left.size(), scenario.sampleRate)),
                       0.01f);
        }
    }
}

// The chain's chunks must not show: cut into any blocks, the stream gives the same samples and the
// same meter sums.
TEST (DoublerChain, OutputDoesNotDependOnTheBlockSize)
{
    for (const auto& scenario : scenarios())
    {
        SCOPED_TRACE (scenario.name);
        const auto whole = run<DoublerChain> (scenario, 4096);

        for (const auto blockSize : {1, 7, 64, 65, 333})
        {
            SCOPED_TRACE (blockSize);
            const auto cut = run<DoublerChain> (scenario, blockSize);
            ASSERT_EQ (whole.left, cut.left);
            ASSERT_EQ (whole.right, cut.right);
            ASSERT_EQ (whole.meterSums, cut.meterSums);
        }
    }
}

// A one-channel buffer: the right input is the left one, only the left result is written, and the
// right result still reaches whoever follows the output (the plug-in's scope).
TEST (DoublerChain, OneChannelBufferGetsTheLeftResultAndTheSinkSeesBoth)
{
    const auto length = 5000;
    const auto input = makeVoiceSignal (length, 48000.0, 1.0f);
    const auto settings = Settings::fromRaw (defaultRawValues());

    DoublerChain stereo, mono;
    stereo.prepare (48000.0, settings);
    mono.prepare (48000.0, settings);

    Stereo expected{input, input};
    Stereo seen;
    auto left = input;

    for (int done = 0; done < length; done += 700)
    {
        const auto n = std::min (700, length - done);
        const auto expectedPeak =
            stereo.process (expected.left.data() + done, expected.right.data() + done, n);
        const auto peak = mono.process (left.data() + done, nullptr, n,
                                        [&] (const float* l, const float* r, int count)
                                        {
                                            seen.left.insert (seen.left.end(), l, l + count);
                                            seen.right.insert (seen.right.end(), r, r + count);
                                        });
        ASSERT_EQ (peak, expectedPeak);
    }

    EXPECT_EQ (left, expected.left);
    EXPECT_EQ (seen.left, expected.left);
    EXPECT_EQ (seen.right, expected.right);
    EXPECT_NE (expected.left, expected.right);
}
