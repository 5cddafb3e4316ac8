#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Walks a window's components in an order given once, the order in which a person reads the
// window, where JUCE's own traversers sort by position.
//
// The screen reader's walk takes every component and, after each, what it holds (a slider's number
// box and, while one types, its text field), as JUCE's walk does. The keyboard's walk stops once
// at each component that wants the keyboard focus, so the Tab order is the reading order of the
// controls; from inside one (its number box) Tab goes on to the next control.
class OstraneFocusOrder : public juce::ComponentTraverser
{
public:
    enum class Walk
    {
        screenReader,
        keyboard
    };

    OstraneFocusOrder (std::vector<juce::Component*> readingOrder, Walk walk);

    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;

private:
    // Every visible and enabled stop of the walk, inside the parent when one is given.
    std::vector<juce::Component*> walkInside (const juce::Component* parentComponent) const;
    void addWithContents (juce::Component* component, std::vector<juce::Component*>& result) const;

    std::vector<juce::Component*> order;
    Walk walk;
};
