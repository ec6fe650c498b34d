#pragma once

#include <string>

#include "platform/ui/help_command.h"

namespace solvane {

// What the main window's behaviour asks of the application object besides its controls: the
// help system. The Qt program hands it on to platform::Application. UI thread only.
class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;

    // The help file that helpCommand() opens (UTF-8 path).
    virtual void setHelpFile(const std::string& path) = 0;

    // Asks the help system for `command` on the help file; a file that cannot be shown is
    // reported by the help system itself.
    virtual void helpCommand(platform::HelpCommand command, int data) = 0;
};

}  // namespace solvane
