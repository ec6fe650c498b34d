#pragma once

#include <windows.h>

#include "platform/ui/message_box_request.h"

namespace platform::win32 {

// The programs' message boxes (platform/ui), by their names in this front-end too.
using platform::MessageBoxRequest;
using platform::MessageBoxSink;

// The MessageBoxW style of a request: one OK button and the error (stop) or warning icon,
// modal to the owner when there is one, else to every window of the thread.
UINT messageBoxStyle(const MessageBoxRequest& request, HWND owner);

// Shows the box modally over the thread's active window (or alone when there is none) and
// returns when the user has pressed OK or closed it.
void showModalMessageBox(const MessageBoxRequest& request);

}  // namespace platform::win32
