#include "platform/qt/application.h"

#include "tests/support/message_box_recorder.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::MessageBoxRequest;

constexpr char kTitle[] = "TComPort ver. 2.10 example";

MessageBoxRequest errorBox(const std::string& text)
{
    return {MessageBoxRequest::Icon::Error, kTitle, text};
}

class ApplicationTest : public testing::Test {
protected:
    platform::Application app;
    platform_test::MessageBoxRecorder recorder{app};
};

// What the toolkit made of a command line: the window system, the style, the layout
// direction, the title a shown window got, and the arguments it kept.
struct ToolkitLook {
    std::string platform;
    std::string style;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::string windowTitle;
    QStringList arguments;

    friend bool operator==(const ToolkitLook&, const ToolkitLook&) = default;
};

void PrintTo(const ToolkitLook& look, std::ostream* os)
{
    *os << "{platform " << look.platform << ", style " << look.style << ", "
        << (look.direction == Qt::LeftToRight ? "left to right" : "right to left") << ", title "
        << look.windowTitle << ", arguments " << look.arguments.join(' ').toStdString() << "}";
}

ToolkitLook toolkitLookWith(std::vector<std::string> commandLine)
{
    std::vector<char*> argv;
    for (std::string& word : commandLine)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    platform::Application app(static_cast<int>(commandLine.size()), argv.data());
    QWidget window;
    window.setWindowTitle("Quillo Solvane");
    window.show();
    return {QGuiApplication::platformName().toStdString(), QApplication::style()->name().toStdString(),
            QGuiApplication::layoutDirection(), window.windowHandle()->title().toStdString(),
            QCoreApplication::arguments()};
}

// The programs take no arguments: the toolkit gets the program's name alone, so its own
// options on the command line change nothing.
TEST(ApplicationCommandLine, ToolkitOptionsChangeNothing)
{
    const ToolkitLook plain = toolkitLookWith({"/usr/bin/solvane"});
    ASSERT_EQ(plain.arguments, QStringList{"/usr/bin/solvane"});

    const ToolkitLook withOptions = toolkitLookWith({"/usr/bin/solvane", "-platform", "minimal", "-style", "windows",
                                                     "-reverse", "-qwindowtitle", "Changed", "-stylesheet",
                                                     "/nonexistent.qss", "-platformpluginpath", "/nonexistent"});

    EXPECT_EQ(withOptions, plain);
}

// The event loop under the windows is Qt's own, also when GLib's could be had: GLib's costs
// a good part of the CPU time of a fast stream.
TEST_F(ApplicationTest, EventLoopIsTheToolkitsOwnNotGLibs)
{
    const std::string dispatcher = QAbstractEventDispatcher::instance()->metaObject()->className();
    EXPECT_EQ(dispatcher.find("Glib"), std::string::npos) << dispatcher;
}

// A guarded handler connected to a toolkit signal (which offers it an argument it does not
// take) runs on each click; an error shows its box and the next click runs again.
TEST_F(ApplicationTest, GuardedHandlerRunsFromAToolkitSignal)
{
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, app.guarded([&] {
        if (++clicks == 1)
            throw std::runtime_error("Failed to load settings");
    }));

    button.click();
    button.click();

    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(recorder.boxes, std::vector{errorBox("Failed to load settings.")});
}

// An error from outside a handler waits for the current event to end, and is dropped with
// the window it concerns.
TEST_F(ApplicationTest, ErrorShownLaterComesAfterTheCurrentEventWhileItsWindowLives)
{
    auto window = std::make_unique<QWidget>();
    app.showErrorLater(std::make_exception_ptr(std::runtime_error("Connection to COM7 lost")), *window);
    EXPECT_TRUE(recorder.boxes.empty()) << "shown inside the event that raised it";
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.boxes, std::vector{errorBox("Connection to COM7 lost.")});

    app.showErrorLater(std::make_exception_ptr(std::runtime_error("gone")), *window);
    window.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

// The real box: modal, error icon, one OK button, the title as caption, and the message as
// plain text, so that a file or port name holding markup is shown as it is.
TEST(ApplicationErrorBox, IsAModalErrorBoxWithOneOkButtonAndPlainText)
{
    platform::Application app;
    struct Seen {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QList<QAbstractButton*> buttons;
        bool modal = false;
    } seen;

    QTimer poll;
    poll.setInterval(10);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (++tries > 500)
                QApplication::closeAllWindows();
            return;
        }
        poll.stop();
        seen = {box->windowTitle(), box->text(), box->icon(), box->textFormat(), box->buttons(), box->isModal()};
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();

    const bool returned = app.guard([] { throw std::runtime_error("<b>COM3</b> busy"); });

    EXPECT_FALSE(returned);
    EXPECT_EQ(seen.caption.toStdString(), kTitle);
    EXPECT_EQ(seen.text.toStdString(), "<b>COM3</b> busy.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.buttons.size(), 1);
    EXPECT_TRUE(seen.modal);
}

}  // namespace
