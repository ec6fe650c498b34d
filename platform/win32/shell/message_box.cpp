#include "platform/win32/shell/message_box.h"

#include "platform/os/wide_text_windows.h"

namespace platform::win32 {

UINT messageBoxStyle(const MessageBoxRequest& request, HWND owner)
{
    UINT style = MB_OK | (request.icon == MessageBoxRequest::Icon::Error ? MB_ICONERROR : MB_ICONWARNING);
    // With no owner the box still keeps the user from the program's other windows, as the
    // error box of an application does.
    if (owner == nullptr)
        style |= MB_TASKMODAL;
    return style;
}

void showModalMessageBox(const MessageBoxRequest& request)
{
    // The active window of this thread: a modal dialog when one is up, else the main window.
    HWND owner = GetActiveWindow();
    MessageBoxW(owner, wideFromUtf8(request.text).c_str(), wideFromUtf8(request.caption).c_str(),
                messageBoxStyle(request, owner));
}

}  // namespace platform::win32
