#include "platform/qt/application.h"

#include "platform/os/secure_execution.h"
#include "platform/qt/help_viewer_process.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QProcessEnvironment>
#include <QWidget>

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

// The program's name for Qt when the command line has none (tests).
char fallbackProgramName[] = "solvane";

// Qt's variables that a program with more rights than its user still takes from the
// environment: the window systems to try (plugins by name, which then come from the
// installed plugin folder alone), the scaling for the screen, the screen reader's switch,
// and the plugin loader's diagnostics. Every other QT_ variable may name code, a style, a
// plugin or a folder of them, or switch on a part that loads some.
constexpr std::string_view kKeptToolkitVariables[] = {
    "QT_QPA_PLATFORM",
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "QT_ENABLE_HIGHDPI_SCALING",
    "QT_SCALE_FACTOR_ROUNDING_POLICY",
    "QT_USE_PHYSICAL_DPI",
    "QT_FONT_DPI",
    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
    "QT_DEBUG_PLUGINS",
};

// Before Qt starts in a program with more rights: removes the other QT_ variables, and keeps
// Qt from the desktop's theme plugin, which the desktop's name picks and which may bring in
// another toolkit that loads modules its own variables name.
void keepToolkitToInstalledCode()
{
    for (const QString& name : QProcessEnvironment::systemEnvironment().keys()) {
        const std::string text = name.toStdString();
        if (text.starts_with("QT_") && std::ranges::find(kKeptToolkitVariables, text) == std::end(kKeptToolkitVariables))
            qunsetenv(text.c_str());
    }
    QGuiApplication::setDesktopSettingsAware(false);
}

// Qt's own event dispatcher rather than GLib's main loop under it: the program's loop turns
// once for every piece of a stream the serial line brings (about a thousand times a second
// at the fastest rates), and GLib's prepare, poll, check and dispatch rounds over its sources
// cost a good part of the program's CPU time there. Nothing here needs GLib's loop: no
// native dialogs, no GLib sources. Read by Qt when its application object is made.
void useToolkitsOwnEventLoop()
{
    qputenv("QT_NO_GLIB", "1");
}

}  // namespace

Application::Application(int argc, char** argv)
    : toolkitArguments_{argc > 0 && argv[0] != nullptr ? argv[0] : fallbackProgramName, nullptr}
{
    if (QCoreApplication::instance() == nullptr) {
        const bool moreRights = startedWithMoreRights();
        if (moreRights)
            keepToolkitToInstalledCode();
        useToolkitsOwnEventLoop();
        ownedQt_ = std::make_unique<QApplication>(toolkitArgumentCount_, toolkitArguments_);
        // Qt has looked in the program's own folder too while it started (for a qt.conf and
        // for plugins), so that folder counts as installed code; from now on plugins come
        // from Qt's installed folder alone.
        if (moreRights)
            QCoreApplication::setLibraryPaths({QLibraryInfo::path(QLibraryInfo::PluginsPath)});
    }
    postTarget_ = std::make_unique<QObject>();
}

Application::Application() : Application(0, nullptr) {}

Application::~Application()
{
    // Ends the help viewer with the program, as an owned window closes with its owner.
    helpProcess_.reset();
}

void Application::showErrorLater(const std::exception_ptr& error, const QObject& window)
{
    showErrorLater(error, [window = QPointer<const QObject>(&window)] { return !window.isNull(); });
}

void Application::showModalBox(const MessageBoxRequest& request)
{
    showModalMessageBox(request);
}

void Application::postToEventLoop()
{
    QMetaObject::invokeMethod(postTarget_.get(), [this] { runPosted(); }, Qt::QueuedConnection);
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
