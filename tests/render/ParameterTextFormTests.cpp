/*
 * Checks which texts ParameterTextForm::accepts lets through for number, choice and switch
 * parameters, so that a mistyped setting is refused instead of being converted to some other
 * value.
 */
#include "ParameterTextForm.h"

#include <gtest/gtest.h>

TEST (ParameterTextForm, TakesOnlyTextsTheConversionReadsAsMeant)
{
    struct Case
    {
        ParameterIndex parameter;
        const char* text;
        bool accepted;
    };
    // Numbers may carry spaces and their own unit in either case, but not another unit: "150 ms"
    // fails for Low Cut. Range is not checked here, so 200 passes for Detune although its maximum
    // is 50. Mode names must match exactly, while switch words ignore case and switch numbers must
    // be whole.
    const Case cases[]{
        {detuneIndex, "12", true},       {detuneIndex, "12.5 cents", true}, {detuneIndex, " 7 ", true},
        {detuneIndex, ".5", true},       {detuneIndex, "1e1", true},        {outputTrimIndex, "-6 dB", true},
        {outputTrimIndex, "+3db", true}, {detuneIndex, "200", true}, // the plug-in clamps it
        {detuneIndex, "loud", false},    {detuneIndex, "", false},          {detuneIndex, "12x", false},
        {detuneIndex, "nan", false},     {detuneIndex, "inf", false},       {lowCutIndex, "150 ms", false},
        {detuneIndex, "1 2", false},     {modeIndex, "Static", true},       {modeIndex, "Drift", true},
        {modeIndex, "drift", false},     {modeIndex, " Drift", false},      {modeIndex, "1", false},
        {bypassIndex, "on", true},       {bypassIndex, "OFF", true},        {bypassIndex, "Yes", true},
        {bypassIndex, "false", true},    {bypassIndex, "0", true},          {bypassIndex, "-2", true},
        {bypassIndex, "maybe", false},   {bypassIndex, "0.5", false},       {monoCheckIndex, "", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (ParameterTextForm::accepts (parameterTable[c.parameter], c.text), c.accepted)
            << parameterTable[c.parameter].id << "=\"" << c.text << "\"";
}
