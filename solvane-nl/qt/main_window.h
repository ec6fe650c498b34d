#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/qt/form_widgets.h"
#include "platform/qt/text_frame_timer.h"
#include "solvane-nl/com_main_form.h"
#include "solvane-nl/main_form_controls.h"
#include "solvane-nl/main_form_design.h"

class QCloseEvent;
class QPushButton;

namespace platform {
class Application;
}

namespace solvane_nl {

class TComLed;

// The main window "Solvane" of the Dutch edition, as a Qt widget: it builds the window of its
// design (main_form_design.h), the lamp ComLed6 its own widget, the controls under their
// design names (objectName "Edit1", "Button1", ...), forwards their events to its TForm1
// under the application's guard, and lets TForm1 read and write the controls.
// MainFormControls is its behaviour's view of it and nobody else's, hence private: others
// reach the window through its widgets and form(), never around the behaviour.
//
// Its designed frame is its outer size, frame included, once the window system tells the
// frame. Owns its TForm1 and so the port; the application object, the serial watch and what
// the environment names are the caller's and must outlive it. UI thread only.
class MainWindow : public QWidget, private MainFormControls {
    Q_OBJECT
public:
    // `serialWatch` is the watch on Qt's event loop on which the port watches its line.
    MainWindow(platform::Application& app, platform::SerialWatch& serialWatch, const MainFormEnvironment& environment,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    TForm1& form() { return form_; }
    TComLed& comLed6() const { return *ComLed6; }

protected:
    // FormClose: the settings are stored; when that fails the close is abandoned.
    void closeEvent(QCloseEvent* event) override;
    // While the window keeps the size it was given, a frame that the window system adds or
    // changes (it tells the frame only after the window is shown) resizes the inside, so
    // that the outer size stays the designed one. Once the user sizes the window, it stays.
    bool event(QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    // Sizes the window so that its outer size, frame included, is the designed one.
    void fitOuterSize(const QMargins& frame);

    // MainFormControls
    std::string text(Text control) const override { return platform::controlText(*widgets_[controlOf(control)]); }
    void setText(Text control, const std::string& text) override
    {
        platform::setControlText(*widgets_[controlOf(control)], text);
    }
    void requestTextFrame() override { textFrame_.request(); }
    int radioGroup1ItemIndex() const override;
    bool buttonOpenExists() const override;
    void setButtonOpenCaption(const std::string& caption) override;
    void setComLed6Signal(bool lit) override;
    std::optional<SetupChoices> showSetupDialog(const SetupChoices& choices) override;
    void showErrorLater(std::exception_ptr error) override;

    platform::Application& app_;

    // The controls, owned by the window (Qt parent), by their design names. Button_Open is
    // watched: ComPortClose asks whether it still exists.
    platform::FormWidgets widgets_;
    QPointer<QPushButton> Button_Open;
    TComLed* ComLed6 = nullptr;

    QMargins fittedFrame_;  // the frame the window's size was last fitted to
    QSize fittedSize_;      // the size given then

    // The texts that the handling of received sentences writes are shown once a text frame.
    platform::TextFrameTimer textFrame_{[this] { form_.flushTexts(); }};

    // The last member, so it is taken down first, while the controls still exist; its port
    // closes then without raising any event.
    TForm1 form_;
};

}  // namespace solvane_nl
