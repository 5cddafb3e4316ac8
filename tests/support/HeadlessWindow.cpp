/*
 * Gives a component tree a desktop peer made of plain state, so JUCE's own mouse and focus
 * handling runs without a native window. The constructor sizes the window to its content and calls
 * addToDesktop, which asks createNewPeer for a HeadlessPeer. Mouse moves are then fed into that
 * peer as if the system had sent them. The content is borrowed, so it must outlive the window.
 */
#include "HeadlessWindow.h"

namespace
{
// A peer without a native window: positions map one to one onto the window's screen bounds.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& owner, int flags) : juce::ComponentPeer (owner, flags) {}

    // JUCE gives components accessibility handlers only in a window with a native handle; the
    // peer's own address stands in for one. Nothing hands it to the system.
    void* getNativeHandle() const override { return const_cast<HeadlessPeer*> (this); }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>&, bool) override {}
    juce::Rectangle<int> getBounds() const override { return component.getBounds(); }

    juce::Point<float> localToGlobal (juce::Point<float> position) override
    {
        return position + component.getPosition().toFloat();
    }

    juce::Point<float> globalToLocal (juce::Point<float> position) override
    {
        return position - component.getPosition().toFloat();
    }

    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;

    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> position, bool) const override
    {
        // The position is relative to the peer, hence the local bounds, which start at 0, 0.
        return component.getLocalBounds().contains (position);
    }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    // Takes the keyboard focus when a component asks for it, as a focused window does.
    bool isFocused() const override { return focused; }
    // Nothing here clears the flag again, so the peer stays focused for the rest of its life.
    void grabFocus() override { focused = true; }
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    bool focused = false;
};
} // namespace

HeadlessWindow::HeadlessWindow (juce::Component& contentToShow) : content (contentToShow)
{
    // The content's size is taken first; its old position does not matter, since the next line
    // moves it to the origin.
    setBounds (content.getLocalBounds());
    content.setTopLeftPosition (0, 0);
    addAndMakeVisible (content);
    setVisible (true);
    // This calls createNewPeer while the constructor is still running, so an override in a class
    // derived from this one would not be reached.
    addToDesktop (0);
}

HeadlessWindow::~HeadlessWindow()
{
    // The pointer leaves while the peer and content are still connected, so the content can get
    // its exit event. Removing the window from the desktop then deletes the peer, and the borrowed
    // content is detached last.
    moveMouseAway();
    removeFromDesktop();
    removeChildComponent (&content);
}

void HeadlessWindow::moveMouseTo (juce::Point<float> position)
{
    // Without a peer the move is ignored. The empty modifier keys mean no button is held, so this
    // is a move and not a drag.
    if (auto* peer = getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

void HeadlessWindow::moveMouseAway()
{
    // Window coordinates start at 0, 0, so a negative point lies outside at whatever size the
    // window has.
    moveMouseTo ({-100.0f, -100.0f});
}

juce::ComponentPeer* HeadlessWindow::createNewPeer (int styleFlags, void*)
{
    // JUCE owns the peer from here and deletes it when the window leaves the desktop.
    return new HeadlessPeer (*this, styleFlags);
}
