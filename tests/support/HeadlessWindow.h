#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Puts a component on the desktop through a peer that has no native window, so that the main
// mouse can be moved over it without a display: isMouseOverOrDragging and mouse enter/exit then
// behave as in a real window. isMouseOver also checks the pointer's screen position, which only
// a display gives, so it stays false here. The window takes the keyboard focus when a component
// asks for it, and its components have accessibility handlers, as in a real window.
class HeadlessWindow : public juce::Component
{
public:
    // Shows the content as the window's only child, filling it.
    explicit HeadlessWindow (juce::Component& content);
    ~HeadlessWindow() override;

    // Moves the main mouse to a point of the window, in window coordinates.
    void moveMouseTo (juce::Point<float> position);

    // Moves the main mouse outside the window.
    void moveMouseAway();

private:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;

    juce::Component& content;
};
