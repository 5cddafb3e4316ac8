#pragma once

#include <windows.h>

#include <string>

// Asks UI Automation about a window as a screen reader does, through the client functions of
// UIAutomationCore.dll (UiaNodeFromHandle, UiaGetPropertyValue). MinGW declares neither them nor
// the COM client, and its UI Automation headers do not compile as C++, so the functions are looked
// up by name and the few identifiers needed are UI Automation's published values.
//
// Wine 8.0 answers for a window's own element but not below it: walking to a child (UiaNavigate,
// UiaFind) deadlocks between its provider thread and the window's thread, and it has no COM client
// (CUIAutomation), UiaNodeFromFocus or UiaNodeFromPoint.
namespace UiaReader
{
struct Element
{
    std::wstring name;
    int controlType = 0;
};

// The window's own element; empty with a reason in failure when UI Automation does not answer.
// Blocks until the window's thread has answered, so it must be called from another thread while
// the window's thread handles its messages.
Element elementOf (HWND window, std::string& failure);
} // namespace UiaReader
