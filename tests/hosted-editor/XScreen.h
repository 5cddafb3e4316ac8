#pragma once

#include <cstdint>
#include <vector>

struct _XDisplay;

// A small window onto the X server the test runs under, kept apart from JUCE because Xlib's
// macros clash with JUCE's names. It reads what is on the screen, the way xwd does.
class XScreen
{
public:
    // A window's place on the screen, in root coordinates.
    struct WindowArea
    {
        unsigned long id = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int depth = 0; // 1 for children of the window asked about, 2 for their children, ...
    };

    // Xlib's default handler ends the process on any protocol error. A host with no window
    // manager meets some (atoms of WM_PROTOCOLS missing), so errors are ignored instead.
    static void ignoreProtocolErrors();

    XScreen();
    ~XScreen();

    bool isOpen() const noexcept { return display != nullptr; }

    // Waits until the server has handled every request sent so far.
    void sync();

    // Every mapped window below the given one, depth first.
    std::vector<WindowArea> descendantsOf (unsigned long window);

    // The screen's pixels in an area of the root window, as 0xAARRGGBB with alpha 0xff, row by row.
    std::vector<std::uint32_t> grab (int x, int y, int width, int height);

private:
    void collect (unsigned long window, int depth, std::vector<WindowArea>& found);

    _XDisplay* display = nullptr;
};
