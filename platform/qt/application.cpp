#include "platform/qt/application.h"

#include "platform/qt/error_box.h"
#include "platform/help/help_viewer.h"

#include <QApplication>
#include <QWidget>

#include <cassert>

namespace platform {
namespace {

Application* current = nullptr;

// The program's name for Qt when the command line has none (tests).
char fallbackProgramName[] = "solvane";

}  // namespace

Application::Application(int argc, char** argv)
    : toolkitArguments_{argc > 0 && argv[0] != nullptr ? argv[0] : fallbackProgramName, nullptr}
{
    assert(current == nullptr && "one application object per process");
    if (QCoreApplication::instance() == nullptr)
        ownedQt_ = std::make_unique<QApplication>(toolkitArgumentCount_, toolkitArguments_);
    current = this;
}

Application::Application() : Application(0, nullptr) {}

Application::~Application()
{
    // A help window that had no main window to belong to belongs to this object.
    if (helpViewer_ != nullptr && helpViewer_->parent() == nullptr)
        delete helpViewer_.data();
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
    // Task bars show the icon text on the window's button; the title stays the caption.
    mainWindow.setWindowIconText(QString::fromUtf8(applicationTitle));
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

HelpViewer* Application::helpViewer() const
{
    return helpViewer_;
}

void Application::showHelp(const HelpRequest& request)
{
    // One help window, owned by the main window; a new main window gets a new one.
    QWidget* owner = mainWindow_;
    if (helpViewer_ == nullptr || helpViewer_->parentWidget() != owner) {
        delete helpViewer_.data();
        helpViewer_ = new HelpViewer(owner, [this](const MessageBoxRequest& message) { showMessageBox(message); });
    }
    switch (request.command) {
    case HelpCommand::Contents:
        helpViewer_->showContents(request.helpFile);
        break;
    }
}

}  // namespace platform
