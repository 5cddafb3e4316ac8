#pragma once

#include "plugin/ParameterTable.h"

#include <juce_core/juce_core.h>

// The texts a parameter's own text-to-value conversion reads as the user meant them. The
// conversion itself never fails (an unreadable number becomes the minimum, an unknown mode
// Static), so the renderer checks the form first and refuses anything else.
struct ParameterTextForm
{
    static bool accepts (const ParameterEntry& entry, const juce::String& text);

    // The accepted text that reads back as the raw value.
    static juce::String format (const ParameterEntry& entry, float value);

    // How the accepted texts look, for an error message.
    static juce::String describe (const ParameterEntry& entry);
};
