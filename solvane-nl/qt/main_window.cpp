/*
 * Qt main window: buildControls makes the designed controls, with the lamp as a TComLed, and fits
 * the box fonts. fitOuterSize then gives the window its designed outer size. connectControls
 * routes each button's click to its TForm1 handler through app_.guarded. FormActivate runs on the
 * window's first activation. event() refits the size whenever the window system reports a new
 * frame, but only while the user has not resized. TForm1 works on the controls through the private
 * MainFormControls overrides below.
 */
#include "solvane-nl/qt/main_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

#include "platform/qt/application.h"
#include "platform/qt/first_activation.h"
#include "solvane-nl/qt/com_led.h"
#include "solvane-nl/qt/com_setup_frm.h"
#include "solvane-nl/qt/fitted_fonts.h"
#include "timesync/shared_texts.h"

namespace solvane_nl {

MainWindow::MainWindow(platform::Application& app, platform::SerialWatch& serialWatch,
                       const MainFormEnvironment& environment, QWidget* parent)
    : QWidget(parent),
      app_(app),
      form_(*this, serialWatch, environment)
{
    setObjectName(platform::fromUtf8(kMainFormDesign.name));
    setWindowTitle(platform::fromUtf8(kMainFormDesign.caption));
    buildControls();
    // No frame is known before the window is shown, so the inside first gets the whole designed
    // size; event() shrinks it once the frame arrives.
    fitOuterSize({});
    connectControls();
    platform::runOnFirstActivation(*this, app_.guarded([this] { form_.FormActivate(); }));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    // The callback builds the design's lamp control as a TComLed and keeps it as ComLed6, the lamp
    // that setComLed6Signal drives.
    widgets_ = platform::buildForm(*this, kMainFormDesign, [this](const platform::ControlDesign&, QWidget* parent) {
        ComLed6 = new TComLed(parent);
        return ComLed6;
    });
    // Held in a QPointer so that buttonOpenExists sees null once the button widget is gone.
    Button_Open = static_cast<QPushButton*>(widgets_["Button_Open"]);

    // The texts the boxes are written show whole in them, whatever face stands in for the
    // designed one.
    fitBoxFont({static_cast<QLineEdit*>(widgets_["Edit1"]), static_cast<QLineEdit*>(widgets_["Edit_Data"]),
                static_cast<QLineEdit*>(widgets_["Edit2"])},
               {"00/00/0000  00:00:00 Local", "00/00/0000  00:00:00 UTC", kNotYetSynchronisedText,
                platform::fromUtf8(timesync::kUpdateFailedText), platform::fromUtf8(timesync::kBadDataText)});

    // The radio group is one stop of the tab order, at its chosen item (the first when none
    // is chosen); the arrow keys move between the items.
    QButtonGroup* items = widgets_.radioButtons("RadioGroup1");
    auto tabStopAtChosenItem = [items] {
        // checkedId is -1 when no item is chosen, so the first item (id 0) becomes the tab stop.
        const int chosen = std::max(items->checkedId(), 0);
        for (QAbstractButton* item : items->buttons())
            item->setFocusPolicy(items->id(item) == chosen ? Qt::StrongFocus : Qt::ClickFocus);
    };
    tabStopAtChosenItem();
    // Rerun on every toggle so the single tab stop moves along with the chosen item.
    connect(items, &QButtonGroup::idToggled, this, tabStopAtChosenItem);
}

void MainWindow::connectControls()
{
    const auto clicked = [this](std::string_view name) { return static_cast<QPushButton*>(widgets_[name]); };
    connect(clicked("Button_Open"), &QPushButton::clicked, this, app_.guarded([this] { form_.Button_OpenClick(); }));
    connect(clicked("Button_Settings"), &QPushButton::clicked, this,
            app_.guarded([this] { form_.Button_SettingsClick(); }));
    connect(clicked("Bt_Store"), &QPushButton::clicked, this, app_.guarded([this] { form_.Bt_StoreClick(); }));
    connect(clicked("Bt_Load"), &QPushButton::clicked, this, app_.guarded([this] { form_.Bt_LoadClick(); }));
    connect(clicked("Button1"), &QPushButton::clicked, this, app_.guarded([this] { form_.Button1Click(); }));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // guard reports whether FormClose ran without an error; on false the close event is ignored
    // and the window stays open.
    event->setAccepted(app_.guard([this] { form_.FormClose(); }));
}

bool MainWindow::event(QEvent* event)
{
    // The base class handles the event first; the refit below only adds to that and keeps its
    // result.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WinIdChange:
        // Refits only while the window still has the size last fitted (the user has not resized
        // it) and the frame differs from the last one fitted. The resize that follows records the
        // new frame, so its own Resize event does not refit again.
        if (const QWindow* handle = windowHandle(); handle && size() == fittedSize_
            && handle->frameMargins() != fittedFrame_)
            fitOuterSize(handle->frameMargins());
        break;
    default:
        break;
    }
    return handled;
}

void MainWindow::fitOuterSize(const QMargins& frame)
{
    const platform::Place& designed = *kMainFormDesign.frame;
    fittedFrame_ = frame;
    // Example: designed 400 x 300 with frame margins 8, 31, 8, 8 (left, top, right, bottom) gives
    // an inside of 384 x 261.
    fittedSize_ = QSize(designed.width - frame.left() - frame.right(), designed.height - frame.top() - frame.bottom());
    resize(fittedSize_);
    move(designed.left, designed.top);
}

int MainWindow::radioGroup1ItemIndex() const
{
    // -1 when no item is chosen.
    return widgets_.radioButtons("RadioGroup1")->checkedId();
}

bool MainWindow::buttonOpenExists() const
{
    return !Button_Open.isNull();
}

void MainWindow::setButtonOpenCaption(const std::string& caption)
{
    Button_Open->setText(platform::fromUtf8(caption));
}

void MainWindow::setComLed6Signal(bool lit)
{
    ComLed6->setSignal(lit);
}

std::optional<SetupChoices> MainWindow::showSetupDialog(const SetupChoices& choices)
{
    return runSetupDialog(choices, this);
}

void MainWindow::showErrorLater(std::exception_ptr error)
{
    app_.showErrorLater(error, *this);
}

}  // namespace solvane_nl
