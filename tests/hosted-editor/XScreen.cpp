/*
 * Reads windows and pixels over an X connection of its own. A tree walk turns a window's visible
 * descendants into screen positions, and a grab copies an area of the root window into plain ARGB
 * values. When the display cannot be opened, both return empty lists. Callers sync first, so that
 * requests already sent are handled before they look.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

// Position of the lowest set bit of a colour mask, and the mask's width.
void maskShape (unsigned long mask, int& shift, int& bits)
{
    // For 0xf800 the first loop shifts 11 times and the second counts 5 ones, giving shift 11 and
    // bits 5. An empty mask gives 0 and 0.
    shift = 0;
    bits = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    while ((mask & 1) != 0)
    {
        mask >>= 1;
        ++bits;
    }
}

std::uint32_t channel (unsigned long pixel, int shift, int bits)
{
    // A channel without bits would divide by zero below.
    if (bits == 0)
        return 0;

    // Scales the channel to 0..255 whatever its width: a 5-bit 31 gives 31 * 255 / 31 = 255, and
    // 16 gives 131.
    const auto value = (pixel >> shift) & ((1ul << bits) - 1);
    return (std::uint32_t) (value * 255 / ((1ul << bits) - 1));
}
} // namespace

void XScreen::ignoreProtocolErrors()
{
    // The handler is one per process, so it also covers the connections that other libraries open.
    XSetErrorHandler (ignoreError);
}

XScreen::XScreen() : display (XOpenDisplay (nullptr)) {}

XScreen::~XScreen()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void XScreen::sync()
{
    if (display != nullptr)
        XSync (display, False);
}

std::vector<XScreen::WindowArea> XScreen::descendantsOf (unsigned long window)
{
    std::vector<WindowArea> found;

    if (display != nullptr)
        collect (window, 1, found);

    return found;
}

void XScreen::collect (unsigned long window, int depth, std::vector<WindowArea>& found)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        // A window may vanish between the query and this call. An unmapped one is skipped together
        // with everything below it.
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;

        int x = 0, y = 0;
        Window unused = 0;
        // Attributes give a position relative to the parent, so the window's own origin is
        // translated to the root.
        XTranslateCoordinates (display, children[i], root, 0, 0, &x, &y, &unused);

        found.push_back ({children[i], x, y, attributes.width, attributes.height, depth});
        collect (children[i], depth + 1, found);
    }

    if (children != nullptr)
        XFree (children);
}

std::vector<std::uint32_t> XScreen::grab (int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;

    if (display == nullptr)
        return pixels;

    auto* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned int)width,
                             (unsigned int)height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;

    int redShift, redBits, greenShift, greenBits, blueShift, blueBits;
    maskShape (image->red_mask, redShift, redBits);
    maskShape (image->green_mask, greenShift, greenBits);
    maskShape (image->blue_mask, blueShift, blueBits);

    pixels.reserve ((size_t)width * (size_t)height);

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const auto pixel = XGetPixel (image, column, row);
            pixels.push_back (0xff000000u | (channel (pixel, redShift, redBits) << 16) |
                              (channel (pixel, greenShift, greenBits) << 8) |
                              channel (pixel, blueShift, blueBits));
        }

    XDestroyImage (image);
    return pixels;
}
