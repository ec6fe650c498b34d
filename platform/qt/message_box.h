#pragma once

#include <functional>
#include <string>

namespace platform {

// One modal message box with a single OK button, as the programs show it: the application's
// error box, or the help viewer's own message. Texts are UTF-8 and shown as plain text, never
// as markup.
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

// Shows the box modally over the application's active window (or alone when there is none)
// and returns when the user has pressed OK or closed it.
void showModalMessageBox(const MessageBoxRequest& request);

}  // namespace platform
