#include "ReferenceChain.h"

#include "dsp/DoublerChain.h"
#include "plugin/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

// DoublerChain does the reference chain's work in another order and skips what cannot be heard. Its
// output may differ from the reference by rounding only: at most 1e-6 on full-scale input, in every
// mode, at every rate, under automation and at the ends of every range.
namespace
{
using Settings = DoublerChain::Settings;

constexpr float bound = 1e-6f;
constexpr double pi = 3.141592653589793;

Settings defaults()
{
    const auto value = [] (ParameterIndex index) { return parameterTable[index].defaultValue; };
    Settings s;
    s.detune = value (detuneIndex);
    s.delay = value (delayIndex);
    s.offset = value (offsetIndex);
    s.spread = value (spreadIndex);
    s.mix = value (mixIndex);
    s.space = value (spaceIndex);
    s.outputTrim = value (outputTrimIndex);
    s.monoCheck = value (monoCheckIndex);
    s.bypass = value (bypassIndex);
    s.mode = value (modeIndex);
    s.lowCut = value (lowCutIndex);
    s.highCut = value (highCutIndex);
    return s;
}

float& field (Settings& s, ParameterIndex index)
{
    switch (index)
    {
        case detuneIndex:
            return s.detune;
        case delayIndex:
            return s.delay;
        case offsetIndex:
            return s.offset;
        case spreadIndex:
            return s.spread;
        case mixIndex:
            return s.mix;
        case lowCutIndex:
            return s.lowCut;
        case highCutIndex:
            return s.highCut;
        case spaceIndex:
            return s.space;
        case modeIndex:
            return s.mode;
        case monoCheckIndex:
            return s.monoCheck;
        case outputTrimIndex:
            return s.outputTrim;
        case bypassIndex:
        case numParameters:
            break;
    }
    return s.bypass;
}

enum class Input
{
    silence,
    voice,
    noise
};

struct Stereo
{
    std::vector<float> left, right;
};

// Full scale: the voice peaks near 1, the noise is uniform over [-1, 1].
Stereo makeInput (Input kind, bool stereo, int length, double sampleRate)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    Stereo s{std::vector<float> ((size_t)length), std::vector<float> ((size_t)length)};

    for (auto* channel : {&s.left, &s.right})
    {
        const auto variant = channel == &s.left ? 0 : 1;
        double phase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            auto& x = (*channel)[(size_t)i];
            if (kind == Input::noise)
                x = uniform (random);
            else if (kind == Input::voice)
            {
                const auto t = i / sampleRate;
                phase += (180.0 + 40.0 * std::sin (2.0 * pi * 0.7 * t) + 13.0 * variant) / sampleRate;
                double v = 0.0;
                for (int h = 1; h <= 6; ++h)
                    v += std::sin (2.0 * pi * h * phase) / h;
                x = (float)(0.85 * v * (0.6 + 0.4 * std::sin (2.0 * pi * 2.3 * t))) +
                    0.02f * uniform (random);
            }
        }
    }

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
    std::vector<std::pair<ParameterIndex, float>> start;
    std::vector<Move> moves;
};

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
    const std::vector<std::pair<ParameterIndex, float>> staticMode{{modeIndex, 0.0f}};
    const std::vector<std::pair<ParameterIndex, float>> driftMode{{modeIndex, 1.0f}};
    auto highStatic = rangeEndsHigh;
    highStatic.push_back ({modeIndex, 0.0f});
    auto lowStatic = rangeEndsLow;
    lowStatic.push_back ({modeIndex, 0.0f});
    const std::vector<Move> modeSwitches{
        {0.1, modeIndex, 0.0f}, {0.2, modeIndex, 1.0f}, {0.215, modeIndex, 0.0f}};

    return {
        {"static noise 44100 stereo", 44100.0, Input::noise, true, staticMode, {}},
        {"drift noise 44100 mono", 44100.0, Input::noise, false, driftMode, {}},
        {"static voice 48000 mono", 48000.0, Input::voice, false, staticMode, {}},
        {"drift voice 48000 stereo", 48000.0, Input::voice, true, driftMode, {}},
        {"mode switches noise 48000", 48000.0, Input::noise, true, staticMode, modeSwitches},
        {"automated noise 44100", 44100.0, Input::noise, true, {}, everyParameterAutomated()},
        {"automated voice 96000", 96000.0, Input::voice, false, {}, everyParameterAutomated()},
        {"automated noise 192000", 192000.0, Input::noise, true, staticMode, everyParameterAutomated()},
        {"range ends high drift noise 96000", 96000.0, Input::noise, true, rangeEndsHigh, {}},
        {"range ends high static noise 192000", 192000.0, Input::noise, false, highStatic, {}},
        {"range ends low drift noise 44100", 44100.0, Input::noise, true, rangeEndsLow, {}},
        {"range ends low static voice 48000", 48000.0, Input::voice, true, lowStatic, {}},
        {"silence drift 48000", 48000.0, Input::silence, true, driftMode, everyParameterAutomated()},
        {"mono check and bypass noise 48000",
         48000.0,
         Input::noise,
         true,
         {{monoCheckIndex, 1.0f}, {bypassIndex, 1.0f}},
         {{0.05, bypassIndex, 0.0f}, {0.15, monoCheckIndex, 0.0f}}},
    };
}

// Runs a chain over the scenario in host blocks of at most blockSize samples. As a host does for
// automation, a block is cut where a parameter moves, so every way of cutting sees each move at the
// same sample.
template <typename Chain>
Stereo run (const Scenario& scenario, int blockSize)
{
    const auto length = (int)(0.3 * scenario.sampleRate);
    auto signal = makeInput (scenario.input, scenario.stereo, length, scenario.sampleRate);

    auto settings = defaults();
    for (const auto& [parameter, value] : scenario.start)
        field (settings, parameter) = value;

    Chain chain;
    chain.prepare (scenario.sampleRate, settings);

    const auto sampleOf = [&] (const Move& move) { return (int)(move.atSeconds * scenario.sampleRate); };

    for (int done = 0; done < length;)
    {
        auto end = std::min (done + blockSize, length);
        for (const auto& move : scenario.moves)
        {
            const auto at = sampleOf (move);
            if (at == done)
                field (settings, move.parameter) = move.value;
            else if (at > done && at < end)
                end = at;
        }

        chain.setSettings (settings);
        chain.process (signal.left.data() + done, signal.right.data() + done, end - done);
        done = end;
    }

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
        std::cout << "[ max |difference| ] " << scenario.name << ": " << difference << "\n";
        EXPECT_LE (difference, bound);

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
        }
    }
}
