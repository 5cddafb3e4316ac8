/*
 * Turns a fixed list of components into the stops for keyboard or screen reader navigation. Each
 * query rebuilds the stops through walkInside, which expands the list with addWithContents and
 * then filters by parent, so components shown, hidden, enabled or disabled since the last query
 * are taken into account. The listed pointers are not owned and are used without a null check, so
 * they must stay valid as long as queries come.
 */
#include "editor/OstraneFocusOrder.h"

#include <algorithm>

OstraneFocusOrder::OstraneFocusOrder (std::vector<juce::Component*> readingOrder, Walk walkToTake)
    : order (std::move (readingOrder)), walk (walkToTake)
{
}

juce::Component* OstraneFocusOrder::getDefaultComponent (juce::Component* parentComponent)
{
    const auto stops = walkInside (parentComponent);
    return stops.empty() ? nullptr : stops.front();
}

juce::Component* OstraneFocusOrder::getNextComponent (juce::Component* current)
{
    const auto stops = walkInside (nullptr);

    // The first stop after current: for a component inside a stop, the stop after that one.
    for (auto stop = stops.begin(); stop != stops.end(); ++stop)
        if (*stop == current || (*stop)->isParentOf (current))
            return std::next (stop) != stops.end() ? *std::next (stop) : nullptr;

    // Reached when current is neither a stop nor inside one, which includes an empty walk.
    return nullptr;
}

juce::Component* OstraneFocusOrder::getPreviousComponent (juce::Component* current)
{
    // Parents come before their contents in the walk, so going backwards meets the innermost stop
    // around current first.
    const auto stops = walkInside (nullptr);

    // The last stop before current: for a component inside a stop, that stop itself.
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop)
    {
        if ((*stop)->isParentOf (current))
            return *stop;

        if (*stop == current)
            return std::next (stop) != stops.rend() ? *std::next (stop) : nullptr;
    }

    return nullptr;
}

std::vector<juce::Component*> OstraneFocusOrder::getAllComponents (juce::Component* parentComponent)
{
    return walkInside (parentComponent);
}

std::vector<juce::Component*> OstraneFocusOrder::walkInside (const juce::Component* parentComponent) const
{
    std::vector<juce::Component*> stops;

    for (auto* component : order)
        addWithContents (component, stops);

    // isParentOf is true at any depth but not for the component itself, so the parent is never
    // among its own stops.
    const auto leftOut = [&] (const juce::Component* c)
    { return parentComponent != nullptr && !parentComponent->isParentOf (c); };

    stops.erase (std::remove_if (stops.begin(), stops.end(), leftOut), stops.end());
    return stops;
}

void OstraneFocusOrder::addWithContents (juce::Component* component,
                                         std::vector<juce::Component*>& result) const
{
    // Returning here also drops the contents of a hidden or disabled component.
    if (!component->isVisible() || !component->isEnabled())
        return;

    if (walk == Walk::keyboard)
    {
        if (component->getWantsKeyboardFocus())
            result.push_back (component);

        return;
    }

    result.push_back (component);

    // A nested focus container is listed itself, but its contents are left out. A component listed
    // in order as well as reached here through its parent would appear twice.
    if (!component->isFocusContainer())
        for (auto* child : component->getChildren())
            addWithContents (child, result);
}
