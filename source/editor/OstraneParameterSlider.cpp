/*
 * Gives a slider a spoken value with its unit and key steps that follow the parameter's
 * resolution. A key press takes its target from getSteppedValue or the ends of the range, and
 * moveTo sets it inside a drag notification; a value set by a screen reader takes the same kind of
 * gesture in the accessibility handler. While no scale is set, the value text has no unit and the
 * steps use the slider's own travel.
 */
#include "editor/OstraneParameterSlider.h"

namespace
{
// JUCE's handler for sliders with the value text of the number box and its unit.
class ParameterSliderAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit ParameterSliderAccessibilityHandler (OstraneParameterSlider& sliderToWrap)
        : juce::AccessibilityHandler (sliderToWrap, juce::AccessibilityRole::slider, {},
                                      Interfaces (std::make_unique<Value> (sliderToWrap)))
        , slider (sliderToWrap)
    {
    }

    // Read on each request, so a tip replaced after a language flip needs no new handler.
    juce::String getHelp() const override { return slider.getTooltip(); }

private:
    class Value : public juce::AccessibilityValueInterface
    {
    public:
        explicit Value (OstraneParameterSlider& sliderToWrap) : slider (sliderToWrap) {}

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return slider.getValue(); }
        juce::String getCurrentValueAsString() const override { return slider.getValueText(); }

        void setValue (double newValue) override
        {
            // Drag start is sent here and drag end when the scope closes. The synchronous
            // notification puts the change between the two; an asynchronous one could arrive after
            // the end.
            const juce::Slider::ScopedDragNotification gesture (slider);
            slider.setValue (newValue, juce::sendNotificationSync);
        }

        void setValueAsString (const juce::String& text) override
        {
            setValue (slider.getValueFromText (text));
        }

        AccessibleValueRange getRange() const override
        {
            // The step JUCE reports for its own sliders.
            const auto interval = slider.getInterval();
            // An interval of 0 means a continuous slider, which reports a hundredth of its range
            // instead: 0.5 for 0 to 50.
            return {{slider.getMinimum(), slider.getMaximum()},
                    interval != 0.0 ? interval : (slider.getMaximum() - slider.getMinimum()) * 0.01};
        }

    private:
        OstraneParameterSlider& slider;
    };

    OstraneParameterSlider& slider;
};
} // namespace

OstraneParameterSlider::OstraneParameterSlider() = default;

OstraneParameterSlider::~OstraneParameterSlider() = default;

void OstraneParameterSlider::setParameterScale (const juce::RangedAudioParameter* parameter)
{
    scale = parameter;
}

juce::String OstraneParameterSlider::getValueText()
{
    const auto number = getTextFromValue (getValue());
    const auto unit = scale != nullptr ? scale->getLabel() : juce::String();
    return unit.isEmpty() ? number : number + " " + unit;
}

double OstraneParameterSlider::getSteppedValue (double travelStep)
{
    const auto current = getValue();

    // The slider's own proportions include any skew, so a step covers the same distance on screen
    // wherever the slider stands.
    if (scale == nullptr)
        return proportionOfLengthToValue (
            juce::jlimit (0.0, 1.0, valueToProportionOfLength (current) + travelStep));

    const auto& range = scale->getNormalisableRange();
    const auto position = (double)range.convertTo0to1 ((float)current);

    // Each try starts from the same position with a doubled step. On a linear 0 to 10 range in
    // whole steps, from 5, the tries 5.1, 5.2 and 5.4 snap back to 5 and 5.8 gives 6. travelStep
    // must not be 0, as doubling would never end the loop.
    for (auto step = travelStep; std::abs (step) <= 1.0; step *= 2.0)
    {
        const auto stepped = (double)range.snapToLegalValue (
            range.convertFrom0to1 ((float)juce::jlimit (0.0, 1.0, position + step)));

        if (stepped != current)
            return stepped;
    }

    // At the end of the range every try is clamped to the value already set, and moveTo then does
    // nothing.
    return current;
}

bool OstraneParameterSlider::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        moveTo (getSteppedValue (fineStep));
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        moveTo (getSteppedValue (-fineStep));
    else if (code == juce::KeyPress::pageUpKey)
        moveTo (getSteppedValue (coarseStep));
    else if (code == juce::KeyPress::pageDownKey)
        moveTo (getSteppedValue (-coarseStep));
    else if (code == juce::KeyPress::homeKey)
        moveTo (getMinimum());
    else if (code == juce::KeyPress::endKey)
        moveTo (getMaximum());
    else
        return false;

    // Used even at the end of the range, so the key never reaches the host instead.
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> OstraneParameterSlider::createAccessibilityHandler()
{
    return std::make_unique<ParameterSliderAccessibilityHandler> (*this);
}

void OstraneParameterSlider::moveTo (double newValue)
{
    // Without this test, End pressed at the maximum would send a gesture with no change in it.
    if (newValue == getValue())
        return;

    const ScopedDragNotification gesture (*this);
    setValue (newValue, juce::sendNotificationSync);
}
