/*
 * Reads a window's name and control type through three functions found at run time in
 * UIAutomationCore.dll. One node, obtained from the window handle, serves both property reads and
 * is released after them. Errors reach the caller as text in failure, which success leaves alone,
 * so it should be empty going in.
 */
#include "UiaReader.h"

#include <oleauto.h>

#include <cstdio>

namespace
{
// The declarations of the Windows SDK's uiautomationcoreapi.h that are needed here.
using HUIANODE = void*;
using PROPERTYID = int;

constexpr PROPERTYID namePropertyId = 30005;
constexpr PROPERTYID controlTypePropertyId = 30003;

using NodeFromHandle = HRESULT (WINAPI*) (HWND, HUIANODE*);
using GetPropertyValue = HRESULT (WINAPI*) (HUIANODE, PROPERTYID, VARIANT*);
using NodeRelease = BOOL (WINAPI*) (HUIANODE);

template <typename Function>
Function lookUp (HMODULE library, const char* name)
{
    return reinterpret_cast<Function> (reinterpret_cast<void*> (GetProcAddress (library, name)));
}

std::string describe (const char* call, HRESULT result)
{
    // HRESULT is a signed long, so it is cast for %lx; E_FAIL, for example, prints as 0x80004005.
    // Longer text is cut to 95 characters.
    char text[96];
    std::snprintf (text, sizeof (text), "%s failed with 0x%08lx", call, (unsigned long)result);
    return text;
}
} // namespace

namespace UiaReader
{
Element elementOf (HWND window, std::string& failure)
{
    // A client thread of its own, like a screen reader's: the window's thread answers through COM.
    CoInitializeEx (nullptr, COINIT_MULTITHREADED);

    const auto library = LoadLibraryW (L"UIAutomationCore.dll");
    const auto nodeFromHandle = lookUp<NodeFromHandle> (library, "UiaNodeFromHandle");
    const auto getPropertyValue = lookUp<GetPropertyValue> (library, "UiaGetPropertyValue");
    const auto nodeRelease = lookUp<NodeRelease> (library, "UiaNodeRelease");

    if (nodeFromHandle == nullptr || getPropertyValue == nullptr || nodeRelease == nullptr)
    {
        failure = "UIAutomationCore.dll has no client functions";
        return {};
    }

    HUIANODE node = nullptr;

    // A call that succeeds but yields no node is a failure too; the message then shows 0x00000000.
    if (const auto result = nodeFromHandle (window, &node); FAILED (result) || node == nullptr)
    {
        failure = describe ("UiaNodeFromHandle", result);
        return {};
    }

    Element element;
    VARIANT value;
    VariantInit (&value);

    // A failed name read does not stop the control type from being read; if both fail, the second
    // message replaces the first. A value of an unexpected type leaves the element's default and
    // reports nothing.
    if (const auto result = getPropertyValue (node, namePropertyId, &value); FAILED (result))
        failure = describe ("UiaGetPropertyValue (name)", result);
    else if (value.vt == VT_BSTR && value.bstrVal != nullptr)
        element.name = value.bstrVal;

    // Frees the name's BSTR, already copied into element, and empties the variant for the next
    // read.
    VariantClear (&value);

    if (const auto result = getPropertyValue (node, controlTypePropertyId, &value); FAILED (result))
        failure = describe ("UiaGetPropertyValue (control type)", result);
    else if (value.vt == VT_I4)
        element.controlType = value.lVal;

    VariantClear (&value);
    nodeRelease (node);
    return element;
}
} // namespace UiaReader
