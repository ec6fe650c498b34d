#include "solvane/qt/main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "platform/qt/application.h"
#include "platform/qt/bevel_panel.h"
#include "platform/qt/first_activation.h"
#include "platform/qt/form_widgets.h"
#include "solvane/qt/comport_dialog.h"
#include "timesync/shared_texts.h"

namespace solvane {

namespace {

constexpr int kClientWidth = 528;
constexpr int kClientHeight = 227;

}  // namespace

MainWindow::MainWindow(platform::Application& application, const MainFormEnvironment& environment)
    : application_(application)
{
    setObjectName("Form1");
    setWindowTitle("Quillo Solvane");
    buildControls();
    buildMenu();
    MainFormControls& controls = *this;
    form_ = std::make_unique<TForm1>(controls, services_, serialWatch_, environment);
    connectEvents();

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    // The client area below the menu bar, where the design's places count from.
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setMinimumSize(kClientWidth, kClientHeight);
    platform::fillBackground(*client, platform::clSkyBlue);
    client->setFont(platform::qtFont(platform::kFormFont));
    setCentralWidget(client);

    Label3 = platform::placeLabel(client, "Label3", "GPS time synchronisation", {96, 8, 177, 16});
    Label3->setFont(platform::qtFont(platform::kStatusLineFont));
    platform::setColour(*Label3, QPalette::WindowText, platform::clBlue);
    Label3->adjustSize();

    Label5 = platform::placeLabel(client, "Label5", "(Must be run as administrator)", {192, 29, 138, 13});
    Edit1 = platform::placeEdit(client, "Edit1", {96, 56, 153, 21});
    Edit_Data = platform::placeEdit(client, "Edit_Data", {273, 56, 145, 21});
    Label1 = platform::placeLabel(client, "Label1", "GPS time", {96, 83, 44, 13});
    Label2 = platform::placeLabel(client, "Label2", "Computer date/time", {273, 83, 93, 13});

    RadioGroup1 = new QGroupBox("UTC/Local", client);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(444, 48, 76, 65);
    radioItems_ = new QButtonGroup(RadioGroup1);
    const std::string_view items[] = {timesync::kUtcText, timesync::kLocalText};
    for (int index = 0; index < 2; ++index) {
        auto* item = new QRadioButton(platform::fromUtf8(items[index]), RadioGroup1);
        item->setObjectName(QString("RadioGroup1_%1").arg(index));
        item->setGeometry(8, 18 + index * 22, 64, 20);
        radioItems_->addButton(item, index);
    }
    radioItems_->button(1)->setChecked(true);  // "Local"

    Button1 = platform::placeButton(client, "Button1", "Update time", {224, 112, 75, 25});

    Panel1 = new platform::BevelPanel(client);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 143, 529, 79);
    Edit2 = platform::placeEdit(Panel1, "Edit2", {96, 8, 153, 21}, "Not yet updated");
    Edit3 = platform::placeEdit(Panel1, "Edit3", {272, 8, 249, 21});
    Button_Open = platform::placeButton(Panel1, "Button_Open", "Open", {15, 8, 75, 25});
    Button_close = platform::placeButton(Panel1, "Button_close", "Close", {15, 39, 75, 25});
    Button_close->setEnabled(false);
    Label4 = platform::placeLabel(Panel1, "Label4", "Last updated", {136, 40, 62, 13});
    Label6 = platform::placeLabel(Panel1, "Label6", "Receive data", {353, 40, 64, 13});
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(432, 40, 17, 14);
    platform::fillBackground(*Panel2, platform::clRed);
    Panel2->hide();

    QWidget::setTabOrder(Edit_Data, Edit2);
    QWidget::setTabOrder(Edit2, Edit3);
    QWidget::setTabOrder(Edit3, Button_Open);
    QWidget::setTabOrder(Button_Open, Button_close);
    QWidget::setTabOrder(Button_close, Edit1);
    QWidget::setTabOrder(Edit1, Button1);
    QWidget::setTabOrder(Button1, radioItems_->button(0));
    QWidget::setTabOrder(radioItems_->button(0), radioItems_->button(1));
    Edit_Data->setFocus();
}

void MainWindow::buildMenu()
{
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    QMenu* Settings1 = MainMenu1->addMenu("Settings");
    Settings1->setObjectName("Settings1");
    SetupComport1 = Settings1->addAction("Comport");
    SetupComport1->setObjectName("SetupComport1");
    Help1 = MainMenu1->addAction("Help");  // a command of the menu bar itself
    Help1->setObjectName("Help1");
}

void MainWindow::connectEvents()
{
    platform::Application& app = application_;
    TForm1& form = *form_;
    platform::runOnFirstActivation(*this, app.guarded([&form] { form.FormActivate(); }));
    connect(Button_Open, &QPushButton::clicked, this, app.guarded([&form] { form.ComPortOpen(); }));
    connect(Button_close, &QPushButton::clicked, this, app.guarded([&form] { form.ComPortClose(); }));
    connect(Button1, &QPushButton::clicked, this, app.guarded([&form] { form.Button1Click(); }));
    connect(SetupComport1, &QAction::triggered, this, app.guarded([&form] { form.Button_SettingsClick(); }));
    connect(Help1, &QAction::triggered, this, app.guarded([&form] { form.Help1Click(); }));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    application_.guard([this] { form_->FormClose(); });
    event->accept();
}

std::string MainWindow::text(Text control) const
{
    switch (control) {
    case Text::Edit1: return platform::toUtf8(Edit1->text());
    case Text::Edit_Data: return platform::toUtf8(Edit_Data->text());
    case Text::Edit2: return platform::toUtf8(Edit2->text());
    case Text::Edit3: return platform::toUtf8(Edit3->text());
    case Text::Label1: return platform::toUtf8(Label1->text());
    case Text::Label3: return platform::toUtf8(Label3->text());
    }
    return {};
}

void MainWindow::setText(Text control, const std::string& text)
{
    auto setLabel = [&](QLabel* label) {
        label->setText(platform::fromUtf8(text));
        label->adjustSize();
    };
    switch (control) {
    case Text::Edit1: platform::setBoxText(*Edit1, platform::fromUtf8(text)); break;
    case Text::Edit_Data: platform::setBoxText(*Edit_Data, platform::fromUtf8(text)); break;
    case Text::Edit2: platform::setBoxText(*Edit2, platform::fromUtf8(text)); break;
    case Text::Edit3: platform::setBoxText(*Edit3, platform::fromUtf8(text)); break;
    case Text::Label1: setLabel(Label1); break;
    case Text::Label3: setLabel(Label3); break;
    }
}

int MainWindow::radioGroup1ItemIndex() const
{
    return radioItems_->checkedId();
}

void MainWindow::setPortButtons(bool openEnabled, bool closeEnabled)
{
    // The button being enabled goes first, so the focus of the one being disabled passes to
    // it rather than on to the next box.
    if (closeEnabled) {
        Button_close->setEnabled(true);
        Button_Open->setEnabled(openEnabled);
    } else {
        Button_Open->setEnabled(openEnabled);
        Button_close->setEnabled(false);
    }
}

void MainWindow::setPanel2Visible(bool visible)
{
    Panel2->setVisible(visible);
}

void MainWindow::showComportDialog()
{
    ComportDialog dialog(this, *form_, application_);
    dialog.exec();
}

void MainWindow::showErrorLater(std::exception_ptr error)
{
    application_.showErrorLater(error, *this);
}

}  // namespace solvane
