/*
 * Decides which texts may be given for a parameter, writes values as such texts and words the hint
 * shown when one is refused. Each of the three public functions switches on the entry's kind. What
 * format writes must pass accepts, because HostedDoubler sends preset values through both.
 */
#include "ParameterTextForm.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace
{
bool isNumberWithOptionalUnit (const juce::String& text, const juce::String& unit)
{
    // Matches only the leading number; what follows is judged as the unit. "-6 dB" leaves "dB",
    // which passes if that is the entry's label, while "3e" leaves "e" and fails unless the label
    // is "e".
    static const std::regex number{R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"};

    const auto utf8 = text.trim().toStdString();
    std::smatch match;
    if (!std::regex_search (utf8, match, number))
        return false;

    const auto rest = juce::String (match.suffix().str()).trim();
    return rest.isEmpty() || (unit.isNotEmpty() && rest.equalsIgnoreCase (unit));
}

juce::String formatLimit (float value)
{
    return value == std::floor (value) ? juce::String ((int)value) : juce::String (value);
}

bool isToggleWord (const juce::String& text)
{
    static const juce::StringArray words{"on", "off", "yes", "no", "true", "false"};
    const auto trimmed = text.trim();

    // The second argument makes the comparison ignore case, so "ON" passes as well.
    if (words.contains (trimmed, true))
        return true;

    // Any whole number: non-zero means on.
    static const std::regex wholeNumber{R"(^[+-]?\d+$)"};
    return std::regex_match (trimmed.toStdString(), wholeNumber);
}
} // namespace

bool ParameterTextForm::accepts (const ParameterEntry& entry, const juce::String& text)
{
    switch (entry.kind)
    {
        case ParameterKind::continuous:
            return isNumberWithOptionalUnit (text, entry.label);
        case ParameterKind::choice:
            // Unlike the other kinds, a choice must match exactly, including case and surrounding
            // spaces.
            return std::any_of (modeChoices.begin(), modeChoices.end(),
                                [&text] (const char* choice) { return text == juce::StringRef (choice); });
        case ParameterKind::toggle:
            return isToggleWord (text);
    }

    return false;
}

juce::String ParameterTextForm::format (const ParameterEntry& entry, float value)
{
    switch (entry.kind)
    {
        case ParameterKind::continuous:
            // A step of 0.1 asks for one decimal, so 2.5 becomes "2.5"; a step of 1 or more asks
            // for none. No unit is added, as accepts takes a bare number.
            return juce::String (value, entry.step < 1.0f ? 1 : 0);
        case ParameterKind::choice:
            // The value serves as an index into two choices, split at 0.5: 0 picks the first and 1
            // the second.
            return modeChoices[value >= 0.5f ? 1 : 0];
        case ParameterKind::toggle:
            return value >= 0.5f ? "on" : "off";
    }

    return {};
}

juce::String ParameterTextForm::describe (const ParameterEntry& entry)
{
    switch (entry.kind)
    {
        case ParameterKind::continuous:
            return "a number from " + formatLimit (entry.minimum) + " to " + formatLimit (entry.maximum) +
                   (juce::String (entry.label).isEmpty() ? juce::String() : " " + juce::String (entry.label));
        case ParameterKind::choice:
            return juce::StringArray (modeChoices.data(), (int)modeChoices.size()).joinIntoString (" or ");
        case ParameterKind::toggle:
            return "on or off (also yes/no, true/false, or a whole number: 0 is off)";
    }

    return {};
}
