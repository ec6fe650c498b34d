#pragma once

#include "platform/qt/message_box.h"
#include "platform/ui/application_core.h"

#include <QPointer>

#include <exception>
#include <memory>
#include <string>

class QApplication;
class QObject;
class QWidget;

namespace platform {

class HelpViewerProcess;

// The application object of the Qt front-end: the Qt application, and the main window, over
// the core that both front-ends share (title, error guard and box, message boxes, help
// requests, posted work). Its toolkit parts: QMessageBox, calls queued on Qt's event loop,
// and the help viewer program.
//
// One object per process, created first in main() and living until exit; UI thread only.
class Application : public ApplicationCore {
public:
    // Creates the Qt application, or takes over the one that already runs (tests create
    // their own). The programs take no arguments: Qt is given the program's name (argv[0])
    // alone, so its own options on the command line change nothing. A program started with
    // more rights than its user (secure execution) also ignores Qt's environment variables
    // that name code, styles or plugins, and loads plugins from Qt's installed folder only.
    Application(int argc, char** argv);
    // For tests: no command line.
    Application();
    ~Application() override;

    // The one that exists. Precondition: one does.
    static Application& instance() { return static_cast<Application&>(current()); }

    // showErrorLater() for `window`: nothing is shown when the window is gone by then.
    using ApplicationCore::showErrorLater;
    void showErrorLater(const std::exception_ptr& error, const QObject& window);

    // The main window. run() sets it; tests may set it directly.
    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const { return mainWindow_; }

    // Gives the main window the application title as its icon text, shows and activates it,
    // then runs the event loop until it closes. Returns the loop's exit code.
    int run(QWidget& mainWindow);

    // The help viewer program that the real help system starts: by default the one beside the
    // running program. Tests name the built one; takes effect for the next viewer started. A
    // viewer that cannot be started, or that fails while it shows the file (a crash on a
    // damaged file), is reported with a message box of the help system's caption.
    void setHelpViewerProgram(std::string path);

    // The real help system's viewer process, once a request has reached it; null before.
    HelpViewerProcess* helpViewerProcess() const { return helpProcess_.get(); }

private:
    void showModalBox(const MessageBoxRequest& request) override;
    void showHelp(const HelpRequest& request) override;
    void postToEventLoop() override;

    // The command line Qt gets, the program's name alone; Qt keeps both for its whole life.
    int toolkitArgumentCount_ = 1;
    char* toolkitArguments_[2] = {};
    std::unique_ptr<QApplication> ownedQt_;
    // Receives the posted calls; those still queued go with it.
    std::unique_ptr<QObject> postTarget_;
    std::string helpViewerProgram_;
    QPointer<QWidget> mainWindow_;
    std::unique_ptr<HelpViewerProcess> helpProcess_;
};

}  // namespace platform
