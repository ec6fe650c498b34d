#pragma once

#include <string>

namespace solvane {

// What the main window's behaviour asks of the application object besides its controls: the
// help system. The Qt program hands it on to platform::Application. UI thread only.
class ApplicationServices {
public:
    // The help command that asks for the help file's contents.
    static constexpr int kHelpContents = 3;

    virtual ~ApplicationServices() = default;

    // The help file that helpCommand() opens (UTF-8 path).
    virtual void setHelpFile(const std::string& path) = 0;

    // Asks the help system for `command` on the help file; a file that cannot be shown is
    // reported by the help system itself.
    virtual void helpCommand(int command, int data) = 0;
};

}  // namespace solvane
