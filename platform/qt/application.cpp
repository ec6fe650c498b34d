#include "platform/qt/application.h"

#include "platform/qt/error_box.h"
#include "platform/qt/help_viewer_process.h"

#include <QApplication>
#include <QWidget>

#include <cassert>

namespace platform {
namespace {

Application* current = nullptr;

// The command line of an application that has none (tests). Qt keeps references to both for
// the life of the QApplication.
int noArgumentCount = 1;
char programName[] = "solvane";
char* noArguments[] = {programName, nullptr};

}  // namespace

Application::Application(int& argc, char** argv)
{
    assert(current == nullptr && "one application object per process");
    if (QCoreApplication::instance() == nullptr)
        ownedQt_ = std::make_unique<QApplication>(argc, argv);
    // Linux has no taskbar text apart from the window's own title; the display name is what
    // the desktop shows for the application, and it is appended to window titles there.
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(applicationTitle));
    current = this;
}

Application::Application() : Application(noArgumentCount, noArguments) {}

Application::~Application()
{
    // Ends the help viewer with the program, as an owned window closes with its owner.
    helpProcess_.reset();
    current = nullptr;
}

Application& Application::instance()
{
    assert(current != nullptr && "no application object");
    return *current;
}

bool Application::guard(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        showError(std::current_exception());
        return false;
    }
}

void Application::showError(const std::exception_ptr& error)
{
    showMessageBox({MessageBoxRequest::Icon::Error, title(), errorBoxText(error)});
}

void Application::setMessageBoxSink(MessageBoxSink sink)
{
    messageBoxSink_ = std::move(sink);
}

void Application::showMessageBox(const MessageBoxRequest& request)
{
    if (messageBoxSink_)
        messageBoxSink_(request);
    else
        showModalMessageBox(request);
}

void Application::setMainWindow(QWidget* window)
{
    mainWindow_ = window;
}

int Application::run(QWidget& mainWindow)
{
    setMainWindow(&mainWindow);
    mainWindow.show();
    mainWindow.raise();
    mainWindow.activateWindow();
    return QApplication::exec();
}

void Application::helpCommand(HelpCommand command, int data)
{
    const HelpRequest request{helpFile_, command, data};
    if (helpHandler_)
        helpHandler_(request);
    else
        showHelp(request);
}

void Application::setHelpHandler(HelpHandler handler)
{
    helpHandler_ = std::move(handler);
}

void Application::setHelpViewerProgram(std::string path)
{
    helpViewerProgram_ = std::move(path);
    if (helpProcess_ && helpProcess_->program() != helpViewerProgram_)
        helpProcess_.reset();
}

void Application::showHelp(const HelpRequest& request)
{
    if (!helpProcess_) {
        helpProcess_ = std::make_unique<HelpViewerProcess>(helpViewerProgram_.empty() ? helpViewerNextToProgram()
                                                                                      : helpViewerProgram_);
        helpProcess_->setEndHandler([this](int waitStatus, const std::string& helpFile) {
            if (helpViewerFailed(waitStatus))
                showMessageBox({MessageBoxRequest::Icon::Warning, helpViewerCaption,
                                "The help viewer stopped while it showed \"" + helpFile
                                    + "\". The help file may be damaged."});
        });
    }
    std::optional<std::string> error;
    switch (request.command) {
    case HelpCommand::Contents:
        error = helpProcess_->showContents(request.helpFile);
        break;
    }
    if (error)
        showMessageBox({MessageBoxRequest::Icon::Warning, helpViewerCaption, *error});
}

}  // namespace platform
