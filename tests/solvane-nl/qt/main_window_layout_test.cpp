#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "solvane-nl/main_form_design.h"
#include "tests/solvane-nl/qt/main_window_fixture.h"
#include "tests/solvane-nl/sentences.h"

namespace {

using solvane_nl_test::gga;
using solvane_nl_test::MainWindowTest;
using solvane_nl_test::rmc;

QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return {};
}

using MainWindowLayoutTest = MainWindowTest;

TEST_F(MainWindowLayoutTest, WindowIsSkyBlueAtItsDesignedPlaceAndSize)
{
    start();
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return window->frameGeometry() == QRect(333, 189, 544, 269); }))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    EXPECT_EQ(window->windowTitle().toStdString(), "Solvane");
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(166, 202, 240));
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_FALSE(window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "the frame is sizeable";
}

TEST_F(MainWindowLayoutTest, ControlsHaveTheirDesignedPlacesCaptionsAndVisibility)
{
    start();
    // Every control of the design at its place in its parent, with its caption or text and
    // shown as designed. The port that the first activation opened has renamed the hidden
    // Button_Open.
    for (const platform::ControlDesign& c : solvane_nl::kMainFormDesign.controls) {
        const std::string name(c.name);
        SCOPED_TRACE(name);
        const QWidget* widget = control(name.c_str());
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), c.parent.empty() ? "Form1" : c.parent);
        EXPECT_EQ(widget->pos(), QPoint(c.place.left, c.place.top));
        if (qobject_cast<const QLabel*>(widget)) {
            EXPECT_GE(widget->width(), c.place.width);
            EXPECT_GE(widget->height(), c.place.height);
        } else {
            EXPECT_EQ(widget->size(), QSize(c.place.width, c.place.height));
        }
        if (c.kind != platform::ControlKind::Panel && c.kind != platform::ControlKind::Custom) {
            EXPECT_EQ(textOf(widget).toStdString(), name == "Button_Open" ? "Close" : c.text);
        }
        EXPECT_EQ(widget->isVisible(), c.visible);
    }

    // Whatever face stands in for the designed one, the heading is bold, blue and clear of
    // the Config button, and the longest texts of the boxes show whole.
    const QLabel* heading = control<QLabel>("Label3");
    EXPECT_TRUE(heading->font().bold());
    EXPECT_LE(heading->font().pixelSize(), 16);
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_LE(heading->x() + heading->fontMetrics().horizontalAdvance(heading->text()), 424);
    for (const char* box : {"Edit1", "Edit_Data", "Edit2"}) {
        const QLineEdit* edit = control<QLineEdit>(box);
        EXPECT_LT(edit->fontMetrics().horizontalAdvance("07/03/2016  09:05:03 Local"), edit->width() - 8) << box;
    }

    const auto items = control<QGroupBox>("RadioGroup1")->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text().toStdString(), "UTC");
    EXPECT_EQ(items[1]->text().toStdString(), "Local");
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    // The behaviour reads the chosen item: "Local" at start, "UTC" once the user picks it.
    ASSERT_TRUE(send(rmc("123519.00", "230394") + gga("123519.00")));
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return text("Edit_Data") == "07/03/2016  09:05:03 Local"; }))
        << text("Edit_Data");
    items[0]->click();
    ASSERT_TRUE(send(rmc("123520.00", "230394") + gga("123520.00")));
    EXPECT_TRUE(testsupport::runEventsUntil([&] { return text("Edit_Data") == "07/03/2016  09:05:03 UTC"; }))
        << text("Edit_Data");
}

// The hidden buttons take no focus; Tab runs Button_Settings, Edit_Data, Edit2 (in Panel1),
// Edit1, Button1 and the chosen item of RadioGroup1, and back.
TEST_F(MainWindowLayoutTest, TabOrderFollowsTheDesign)
{
    start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    std::vector<std::string> order;
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    order.push_back(first->objectName().toStdString());
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Button_Settings", "Edit_Data", "Edit2", "Edit1", "Button1",
                                               "RadioGroup1Item1", "Button_Settings"}));
}

}  // namespace
