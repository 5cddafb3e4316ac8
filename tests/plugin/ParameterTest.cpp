/*
 * Checks the parameters of OstraneZirelProcessor as a host sees them: order, identity, ranges,
 * defaults, and the conversions between raw value, normalised value and text. The expected figures
 * are written out here rather than read from the plug-in's parameter table, so a change there
 * shows up as a failure. The first test walks the processor's list by position, while the later
 * ones look parameters up by id through parameter().
 */
#include "plugin/OstraneZirelProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    float minimum, maximum, defaultValue;
    // Place of the default on the 0 to 1 travel, skew included. Detune: 10 / 50 = 0.2, and 0.2 to
    // the power 0.7 is 0.3241. Output has no skew, so (0 + 24) / 36 = 0.6667.
    float normalisedDefault;
    const char* label;
    const char* defaultText;
};

// What hosts and saved projects have seen since the first release: never change these.
const Expected expectedParameters[]{
    {"detune", "Detune", 0.0f, 50.0f, 10.0f, 0.3241f, "cents", "10.0"},
    {"delay", "Delay", 3.0f, 40.0f, 14.0f, 0.4830f, "ms", "14.0"},
    {"offset", "Offset", 0.0f, 25.0f, 4.0f, 0.2773f, "ms", "4.0"},
    {"spread", "Spread", 0.0f, 100.0f, 55.0f, 0.55f, "%", "55.0"},
    {"mix", "Mix", 0.0f, 100.0f, 50.0f, 0.5f, "%", "50.0"},
    {"lowCut", "Low Cut", 20.0f, 600.0f, 150.0f, 0.4734f, "Hz", "150"},
    {"highCut", "High Cut", 2000.0f, 20000.0f, 10000.0f, 0.7230f, "Hz", "10000"},
    {"space", "Space", 0.0f, 100.0f, 20.0f, 0.2f, "%", "20.0"},
    {"mode", "Mode", 0.0f, 1.0f, 1.0f, 1.0f, "", "Drift"},
    {"monoCheck", "Mono Check", 0.0f, 1.0f, 0.0f, 0.0f, "", "Off"},
    {"outputTrim", "Output", -24.0f, 12.0f, 0.0f, 0.6667f, "dB", "0.0"},
    {"bypass", "Bypass", 0.0f, 1.0f, 0.0f, 0.0f, "", "Off"},
};

juce::RangedAudioParameter& parameter (OstraneZirelProcessor& processor, const char* id)
{
    auto* p = processor.apvts.getParameter (id);
    // An unknown id gives null. Throwing fails the running test with that id in the message
    // instead of binding a reference to null.
    if (p == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + id);
    return *p;
}
} // namespace

TEST (Parameters, LayoutOrderNamesRangesAndDefaults)
{
    OstraneZirelProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), (int)std::size (expectedParameters));

    for (size_t i = 0; i < std::size (expectedParameters); ++i)
    {
        const auto& e = expectedParameters[i];
        // The row number is also the position in the processor's list, so two swapped parameters
        // fail here even if both still exist.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int)i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id);

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), e.label);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, e.minimum);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, e.maximum);
        // The raw value is in the parameter's own unit, whereas getDefaultValue and getValue are
        // normalised, so they are compared with different columns.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (e.id)->load(), e.defaultValue);
        EXPECT_NEAR (p->getDefaultValue(), e.normalisedDefault, 1e-4f);
        EXPECT_NEAR (p->getValue(), e.normalisedDefault, 1e-4f);
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
    }
}

TEST (Parameters, KindsStepsAndSkews)
{
    OstraneZirelProcessor processor;

    struct RangeCase
    {
        const char* id;
        float step, skew;
    };
    const RangeCase cases[]{
        {"detune", 0.1f, 0.7f},  {"delay", 0.1f, 0.6f}, {"offset", 0.1f, 0.7f},
        {"spread", 0.1f, 1.0f},  {"mix", 0.1f, 1.0f},   {"lowCut", 1.0f, 0.5f},
        {"highCut", 1.0f, 0.4f}, {"space", 0.1f, 1.0f}, {"outputTrim", 0.1f, 1.0f},
    };

    for (const auto& c : cases)
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (&parameter (processor, c.id));
        ASSERT_NE (p, nullptr) << c.id;
        EXPECT_EQ (p->range.interval, c.step) << c.id;
        EXPECT_EQ (p->range.skew, c.skew) << c.id;
        EXPECT_FALSE (p->range.symmetricSkew) << c.id;
    }

    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "mode"));
    ASSERT_NE (mode, nullptr);
    EXPECT_EQ (mode->choices, juce::StringArray ({"Static", "Drift"}));
    EXPECT_EQ (mode->getIndex(), 1);

    for (const auto* id : {"monoCheck", "bypass"})
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter (processor, id)), nullptr) << id;
}

TEST (Parameters, HalfTravelLandsOnTheSkewedValue)
{
    OstraneZirelProcessor processor;

    struct HalfCase
    {
        const char* id;
        // Value at half travel before it snaps to the step: minimum + span * 0.5^(1 / skew). Low
        // Cut with skew 0.5 gives 20 + 580 * 0.25 = 165.
        float unsnapped;
        float step;
    };
    const HalfCase cases[]{
        {"detune", 18.57f, 0.1f},    {"delay", 14.65f, 0.1f},  {"offset", 9.287f, 0.1f},
        {"spread", 50.0f, 0.1f},     {"lowCut", 165.0f, 1.0f}, {"highCut", 5182.0f, 1.0f},
        {"outputTrim", -6.0f, 0.1f},
    };

    for (const auto& c : cases)
    {
        const auto raw = parameter (processor, c.id).convertFrom0to1 (0.5f);
        // The conversion also snaps, which moves the value by up to half a step; the extra 0.01
        // covers the rounded figures in the table. Detune's 18.57 may come back as 18.6, within
        // the 0.06 allowed.
        EXPECT_NEAR (raw, c.unsnapped, c.step * 0.5f + 0.01f) << c.id;
    }
}

TEST (Parameters, ValueToText)
{
    OstraneZirelProcessor processor;

    struct TextCase
    {
        const char* id;
        float raw;
        const char* text;
    };
    const TextCase cases[]{
        {"detune", 10.0f, "10.0"},       {"lowCut", 150.0f, "150"}, {"highCut", 20000.0f, "20000"},
        {"outputTrim", -24.0f, "-24.0"}, {"delay", 3.0f, "3.0"},    {"mode", 0.0f, "Static"},
        {"mode", 1.0f, "Drift"},         {"bypass", 1.0f, "On"},    {"monoCheck", 0.0f, "Off"},
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.raw), 1024), c.text) << c.id;
    }

    auto& trim = parameter (processor, "outputTrim");
    // With room for three characters only, "-24.0" has to lose its decimals.
    EXPECT_EQ (trim.getText (trim.convertTo0to1 (-24.0f), 3), "-24");
}

TEST (Parameters, TextToValueClampsAndSnaps)
{
    struct ParseCase
    {
        const char* id;
        const char* text;
        float raw;
    };
    // Numbers snap to the step (12.34 to 12.3) and clamp to the range (2 to 3, 1e9 to 20000), and
    // a unit after the number is ignored. The switches take words in either case, and a number
    // other than 0, such as 3, counts as on.
    const ParseCase cases[]{
        {"delay", "12.34", 12.3f}, {"delay", "2", 3.0f},         {"lowCut", "700 Hz", 600.0f},
        {"detune", "-5", 0.0f},    {"highCut", "1e9", 20000.0f}, {"mode", "Drift", 1.0f},
        {"mode", "Static", 0.0f},  {"bypass", "yes", 1.0f},      {"bypass", "0", 0.0f},
        {"bypass", "TRUE", 1.0f},  {"monoCheck", "on", 1.0f},    {"monoCheck", "no", 0.0f},
        {"monoCheck", "3", 1.0f},
    };

    for (const auto& c : cases)
    {
        // A new processor for each row, so the result depends on that row's text and not on a
        // value an earlier row left behind.
        OstraneZirelProcessor processor;
        auto& p = parameter (processor, c.id);
        p.setValueNotifyingHost (p.getValueForText (c.text));
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (c.id)->load(), c.raw)
            << c.id << " <- " << c.text;
    }
}
