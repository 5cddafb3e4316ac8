#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A bare top-level window of the editor's size, as a host opens one for a plug-in: no title bar, so
// the editor's area is the window's.
class HostWindow : public juce::Component
{
public:
    HostWindow();
    ~HostWindow() override;

    // The platform's window: an X window id, or an HWND; nullptr while it is not on the desktop.
    void* nativeHandle() const;
};
