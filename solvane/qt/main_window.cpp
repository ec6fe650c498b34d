/*
 * Builds the Qt main window from its design and routes its events to the TForm1 behaviour. The
 * constructor lays the controls into a client widget under the menu bar and builds the menu. It
 * then creates the behaviour over the window's own MainFormControls view and connects each button
 * and menu action to a handler. Each handler is wrapped by the application's guard, so a failure
 * ends in the error box rather than escaping Qt's loop. The overrides below are what the behaviour
 * calls back for the radio group, port buttons, panel, Comport dialog and deferred errors.
 */
#include "solvane/qt/main_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/application.h"
#include "platform/qt/first_activation.h"
#include "solvane/qt/comport_dialog.h"

namespace solvane {

MainWindow::MainWindow(platform::Application& application, platform::SerialWatch& serialWatch,
                       const MainFormEnvironment& environment)
    : application_(application)
{
    const platform::FormDesign& design = kMainFormDesign;
    setObjectName(platform::fromUtf8(design.name));
    setWindowTitle(platform::fromUtf8(design.caption));
    // The client area below the menu bar, where the design's places count from.
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setMinimumSize(design.clientWidth, design.clientHeight);
    setCentralWidget(client);
    widgets_ = platform::buildForm(*client, design);
    platform::buildMenu(*menuBar(), design);
    MainFormControls& controls = *this;
    // The behaviour must exist before connectEvents, whose lambdas hold a reference to it.
    form_ = std::make_unique<TForm1>(controls, services_, serialWatch, environment);
    connectEvents();

    // The height is taken after the menu is built so the bar can be added; a 400 by 300 design
    // with a 22-pixel bar gives 400 by 322.
    resize(design.clientWidth, design.clientHeight + menuBar()->sizeHint().height());
    // Without a primary screen the window keeps the place Qt gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

void MainWindow::connectEvents()
{
    platform::Application& app = application_;
    TForm1& form = *form_;
    const auto clicked = [this](std::string_view name) { return static_cast<QPushButton*>(widgets_[name]); };
    // Menu actions are found by object name, so the design's command names must match the names
    // used below.
    const auto command = [this](const char* name) { return menuBar()->findChild<QAction*>(name); };
    platform::runOnFirstActivation(*this, app.guarded([&form] { form.FormActivate(); }));
    connect(clicked("Button_Open"), &QPushButton::clicked, this, app.guarded([&form] { form.ComPortOpen(); }));
    connect(clicked("Button_close"), &QPushButton::clicked, this, app.guarded([&form] { form.ComPortClose(); }));
    connect(clicked("Button1"), &QPushButton::clicked, this, app.guarded([&form] { form.Button1Click(); }));
    connect(command("SetupComport1"), &QAction::triggered, this,
            app.guarded([&form] { form.Button_SettingsClick(); }));
    connect(command("Help1"), &QAction::triggered, this, app.guarded([&form] { form.Help1Click(); }));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window closes even when FormClose throws; the guard shows the error and the event is
    // still accepted.
    application_.guard([this] { form_->FormClose(); });
    event->accept();
}

int MainWindow::radioGroup1ItemIndex() const
{
    // checkedId gives -1 when no item is checked.
    return widgets_.radioButtons("RadioGroup1")->checkedId();
}

void MainWindow::setPortButtons(bool openEnabled, bool closeEnabled)
{
    QWidget* open = widgets_["Button_Open"];
    QWidget* close = widgets_["Button_close"];
    // The button being enabled goes first, so the focus of the one being disabled passes to
    // it rather than on to the next box.
    if (closeEnabled) {
        close->setEnabled(true);
        open->setEnabled(openEnabled);
    } else {
        open->setEnabled(openEnabled);
        close->setEnabled(false);
    }
}

void MainWindow::setPanel2Visible(bool visible)
{
    widgets_["Panel2"]->setVisible(visible);
}

void MainWindow::showComportDialog()
{
    // The dialog lives on the stack for this one showing; exec blocks until it closes, and the
    // result is not needed because the dialog's behaviour stores the settings itself.
    ComportDialog dialog(this, *form_, application_);
    dialog.exec();
}

void MainWindow::showErrorLater(std::exception_ptr error)
{
    application_.showErrorLater(error, *this);
}

}  // namespace solvane
