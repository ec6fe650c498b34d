#include "solvane-nl/qt/main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include <algorithm>

#include "platform/qt/application.h"
#include "platform/qt/bevel_panel.h"
#include "platform/qt/first_activation.h"
#include "platform/qt/form_widgets.h"
#include "solvane-nl/font_fitting.h"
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
    setObjectName("Form1");
    setWindowTitle("Solvane");
    platform::fillBackground(*this, platform::clSkyBlue);
    setFont(platform::qtFont(platform::kFormFont));
    fitOuterSize({});

    createControls();
    connectControls();
    platform::runOnFirstActivation(*this, app_.guarded([this] { form_.FormActivate(); }));
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    // In creation order; places are left, top, width, height within the parent.
    Label1 = platform::placeLabel(this, "Label1", "GPS", {155, 96, 44, 13});
    Label2 = platform::placeLabel(this, "Label2", "Computer", {320, 96, 67, 13});
    Label3 = platform::placeLabel(this, "Label3", "GPS / Computer tijd synchronisatie", {110, 16, 207, 20});
    Label3->setFont(platform::qtFont(platform::kHeadingFont));
    platform::setColour(*Label3, QPalette::WindowText, platform::clBlue);
    // The heading ends short of the Config button, whatever face stands in.
    fitLabelFont(Label3, kHeadingRoom);

    Button_Open = platform::placeButton(this, "Button_Open", "Open", {0, 56, 75, 25});
    Button_Open->hide();
    Button_Settings = platform::placeButton(this, "Button_Settings", "Config", {424, 15, 75, 25});
    Edit_Data = platform::placeEdit(this, "Edit_Data", {270, 64, 145, 21});

    Panel1 = new platform::BevelPanel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(48, 160, 433, 57);
    Panel1->setBackgroundRole(QPalette::Button);
    Panel1->setAutoFillBackground(true);
    ComLed6 = new TComLed(Panel1);
    ComLed6->setObjectName("ComLed6");
    ComLed6->setGeometry(328, 8, 25, 25);
    Label6 = platform::placeLabel(Panel1, "Label6", "Data", {330, 32, 64, 13});
    Label4 = platform::placeLabel(Panel1, "Label4", "Laatste update", {88, 32, 62, 13});
    Edit2 = platform::placeEdit(Panel1, "Edit2", {48, 8, 153, 21}, kNotYetSynchronisedText);

    Bt_Store = platform::placeButton(this, "Bt_Store", "Store", {0, 88, 75, 25});
    Bt_Store->hide();
    Bt_Load = platform::placeButton(this, "Bt_Load", "Load", {0, 120, 75, 25});
    Bt_Load->hide();
    Edit1 = platform::placeEdit(this, "Edit1", {96, 64, 153, 21});
    Button1 = platform::placeButton(this, "Button1", "Synchroniseer", {205, 120, 100, 25});
    // The texts the boxes are written show whole in them.
    fitBoxFont({Edit1, Edit_Data, Edit2},
               {"00/00/0000  00:00:00 Local", "00/00/0000  00:00:00 UTC", kNotYetSynchronisedText,
                platform::fromUtf8(timesync::kUpdateFailedText), platform::fromUtf8(timesync::kBadDataText)});

    RadioGroup1 = new QGroupBox("Tijd", this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(424, 56, 73, 81);
    radioItems_ = new QButtonGroup(RadioGroup1);
    const std::string_view items[] = {timesync::kUtcText, timesync::kLocalText};
    for (int index = 0; index < 2; ++index) {
        auto* item = new QRadioButton(platform::fromUtf8(items[index]), RadioGroup1);
        item->setObjectName(QString("RadioGroup1Item%1").arg(index));
        item->setGeometry(8, 20 + index * 26, 60, 17);
        radioItems_->addButton(item, index);
    }
    radioItems_->button(1)->setChecked(true);  // "Local"
    // The group is one stop of the tab order, at its chosen item (the first when none is
    // chosen); the arrow keys move between the items.
    auto tabStopAtChosenItem = [this] {
        const int chosen = std::max(radioItems_->checkedId(), 0);
        for (QAbstractButton* item : radioItems_->buttons())
            item->setFocusPolicy(radioItems_->id(item) == chosen ? Qt::StrongFocus : Qt::ClickFocus);
    };
    tabStopAtChosenItem();
    connect(radioItems_, &QButtonGroup::idToggled, this, tabStopAtChosenItem);

    // Tab order: Button_Open, Button_Settings, Edit_Data, Panel1 (Edit2), Bt_Store, Bt_Load,
    // Edit1, Button1, RadioGroup1. Hidden buttons take no focus, so Tab skips them.
    QWidget* const order[] = {Button_Open, Button_Settings, Edit_Data, Edit2, Bt_Store, Bt_Load,
                              Edit1, Button1, radioItems_->button(0), radioItems_->button(1)};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void MainWindow::connectControls()
{
    connect(Button_Open, &QPushButton::clicked, this, app_.guarded([this] { form_.Button_OpenClick(); }));
    connect(Button_Settings, &QPushButton::clicked, this, app_.guarded([this] { form_.Button_SettingsClick(); }));
    connect(Bt_Store, &QPushButton::clicked, this, app_.guarded([this] { form_.Bt_StoreClick(); }));
    connect(Bt_Load, &QPushButton::clicked, this, app_.guarded([this] { form_.Bt_LoadClick(); }));
    connect(Button1, &QPushButton::clicked, this, app_.guarded([this] { form_.Button1Click(); }));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(app_.guard([this] { form_.FormClose(); }));
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WinIdChange:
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
    fittedFrame_ = frame;
    fittedSize_ = QSize(DesignedFrame.width() - frame.left() - frame.right(),
                        DesignedFrame.height() - frame.top() - frame.bottom());
    resize(fittedSize_);
    move(DesignedFrame.topLeft());
}

std::string MainWindow::text(Text control) const
{
    switch (control) {
    case Text::Edit1: return platform::toUtf8(Edit1->text());
    case Text::Edit_Data: return platform::toUtf8(Edit_Data->text());
    case Text::Edit2: return platform::toUtf8(Edit2->text());
    }
    return {};
}

void MainWindow::setText(Text control, const std::string& text)
{
    switch (control) {
    case Text::Edit1: platform::setBoxText(*Edit1, platform::fromUtf8(text)); break;
    case Text::Edit_Data: platform::setBoxText(*Edit_Data, platform::fromUtf8(text)); break;
    case Text::Edit2: platform::setBoxText(*Edit2, platform::fromUtf8(text)); break;
    }
}

int MainWindow::radioGroup1ItemIndex() const
{
    return radioItems_->checkedId();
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
