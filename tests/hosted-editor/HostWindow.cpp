/*
 * Puts an editor-sized component on the desktop for as long as it exists and hands out its
 * platform window.
 */
#include "HostWindow.h"

#include "EditorScreenChecks.h"

HostWindow::HostWindow()
{
    setBounds (40, 40, EditorScreenChecks::editorWidth, EditorScreenChecks::editorHeight);
    addToDesktop (0);
    setVisible (true);
}

HostWindow::~HostWindow()
{
    removeFromDesktop();
}

void* HostWindow::nativeHandle() const
{
    auto* peer = getPeer();
    return peer != nullptr ? peer->getNativeHandle() : nullptr;
}
