#pragma once

#include <string>

#include "platform/ui/help_command.h"

namespace solvane {

// What the main window's behaviour asks of the application object besides its controls: the
// help system. Each front-end hands it on to its application object (ApplicationServicesOf).
// UI thread only.
class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;

    // The help file that helpCommand() opens (UTF-8 path).
    virtual void setHelpFile(const std::string& path) = 0;

    // Asks the help system for `command` on the help file; a file that cannot be shown is
    // reported by the help system itself.
    virtual void helpCommand(platform::HelpCommand command, int data) = 0;
};

// A front-end's application object as the behaviour sees it: `Application` is any type with
// the two calls above. The application object must outlive the adapter.
template <class Application>
class ApplicationServicesOf final : public ApplicationServices {
public:
    explicit ApplicationServicesOf(Application& application) : application_(application) {}

    void setHelpFile(const std::string& path) override { application_.setHelpFile(path); }

    void helpCommand(platform::HelpCommand command, int data) override { application_.helpCommand(command, data); }

private:
    Application& application_;
};

}  // namespace solvane
