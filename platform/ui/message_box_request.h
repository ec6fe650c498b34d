#pragma once

#include <functional>
#include <string>

namespace platform {

// One modal message box with a single OK button, as the programs show it: the application's
// error box, or a message about the help file. Texts are UTF-8 and shown as plain text, never
// as markup.
struct MessageBoxRequest {
    enum class Icon { Error, Warning };

    Icon icon = Icon::Error;
    std::string caption;
    std::string text;

    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

// Where message boxes go. The real one is each front-end's showModalMessageBox; tests put a
// recorder in its place. Called on the UI thread.
using MessageBoxSink = std::function<void(const MessageBoxRequest&)>;

}  // namespace platform
