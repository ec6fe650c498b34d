#pragma once

#include <functional>
#include <string>

#include <windows.h>

namespace platform::win32 {

// One modal message box with a single OK button, as the programs show it: the application's
// error box, or a message about the help file. Texts are UTF-8, shown as plain text.
struct MessageBoxRequest {
    enum class Icon { Error, Warning };

    Icon icon = Icon::Error;
    std::string caption;
    std::string text;

    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

// Where message boxes go. The real one is showModalMessageBox; tests put a recorder in its
// place. Called on the UI thread.
using MessageBoxSink = std::function<void(const MessageBoxRequest&)>;

// The MessageBoxW style of a request: one OK button and the error (stop) or warning icon,
// modal to the owner when there is one, else to every window of the thread.
UINT messageBoxStyle(const MessageBoxRequest& request, HWND owner);

// Shows the box modally over the thread's active window (or alone when there is none) and
// returns when the user has pressed OK or closed it.
void showModalMessageBox(const MessageBoxRequest& request);

}  // namespace platform::win32
