#include "platform/qt/form_widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/application.h"
#include "tests/support/sample_form_design.h"

namespace {

// A label keeps its designed place as the least size when its caption changes, and grows
// with a caption longer than the place; the status line of the English window lives on that.
TEST(FormWidgetsTest, LabelSizesToItsCaptionButNeverBelowItsPlace)
{
    platform::Application app;
    QWidget form;
    form.setFont(platform::qtFont(platform::kFormFont));
    QLabel* label = platform::placeLabel(&form, "Label1", "GPS", {155, 96, 44, 13});
    EXPECT_EQ(label->objectName(), "Label1");
    EXPECT_EQ(label->geometry(), QRect(155, 96, 44, 13));

    label->setText("GPS time synchronisation on COM3,4800,8,1,None");
    label->adjustSize();
    EXPECT_EQ(label->pos(), QPoint(155, 96));
    EXPECT_GT(label->width(), 44);

    label->setText("");
    label->adjustSize();
    EXPECT_EQ(label->geometry(), QRect(155, 96, 44, 13));
}

TEST(FormWidgetsTest, BoxShowsALongTextFromItsStart)
{
    platform::Application app;
    QWidget form;
    QLineEdit* box = platform::placeEdit(&form, "Edit3", {272, 8, 60, 21}, "not yet");
    EXPECT_EQ(box->geometry(), QRect(272, 8, 60, 21));
    EXPECT_EQ(box->cursorPosition(), 0);

    const std::string line = "$GPRMC,123519.00,A,5213.025,N,00527.104,E,000.0,000.0,230394,001.1,W*6A \xC3\xA9";
    platform::setBoxText(*box, platform::fromUtf8(line));
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_EQ(platform::toUtf8(box->text()), line);
}

TEST(FormWidgetsTest, FontHasTheDesignedPixelHeightAndFamilyFirst)
{
    const QFont font = platform::qtFont(platform::kStatusLineFont);
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.families().value(0), "MS Sans Serif");
    EXPECT_EQ(platform::qtColour(platform::clSkyBlue), QColor(166, 202, 240));
}

// A whole window from the sample design: each control under its name at its place in its
// parent, the custom one made by the window; the first states, the heading fitted to its
// room, the radio buttons of a group excluding one another, the tab order as designed and
// the focus on the first tab stop that shows.
TEST(FormWidgetsTest, BuildsAWindowFromItsDesign)
{
    using namespace testsupport::sample_form;
    platform::Application app;
    QWidget form;
    QWidget* lamp = nullptr;
    const platform::FormWidgets widgets = platform::buildForm(form, kDesign, [&](const auto&, QWidget* parent) {
        lamp = new QWidget(parent);
        return lamp;
    });

    for (const platform::ControlDesign& control : kDesign.controls) {
        SCOPED_TRACE(std::string(control.name));
        QWidget* widget = widgets[control.name];
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName().toStdString(), control.name);
        EXPECT_EQ(widget->parentWidget(), control.parent.empty() ? &form : widgets[control.parent]);
        EXPECT_EQ(widget->pos(), QPoint(control.place.left, control.place.top));
    }
    EXPECT_EQ(widgets["Lamp"], lamp);
    EXPECT_EQ(widgets["Lamp"]->size(), QSize(25, 25));
    EXPECT_TRUE(widgets["Hidden"]->isHidden());
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(166, 202, 240));

    const auto* list = static_cast<QComboBox*>(widgets["List"]);
    EXPECT_FALSE(list->isEditable()) << "pick-only";
    EXPECT_EQ(list->currentText(), "9600");
    QButtonGroup* mode = widgets.radioButtons("Group");
    EXPECT_EQ(mode->checkedId(), 1);
    static_cast<QRadioButton*>(widgets["First"])->setChecked(true);
    EXPECT_EQ(mode->checkedId(), 0);

    const auto* heading = static_cast<QLabel*>(widgets["Heading"]);
    EXPECT_LT(heading->font().pixelSize(), kWideHeading.pixelHeight);
    EXPECT_LE(QFontMetrics(heading->font()).horizontalAdvance(heading->text()), kHeadingRoom);

    std::vector<std::string> chain;  // the controls that Tab reaches, from Box on
    QWidget* at = widgets["Box"];
    for (int steps = 0; steps < 100 && chain.size() < 5; ++steps, at = at->nextInFocusChain())
        if ((at->focusPolicy() & Qt::TabFocus) && !at->isHidden())
            chain.push_back(at->objectName().toStdString());
    EXPECT_EQ(chain, (std::vector<std::string>{"Box", "Button", "First", "Second", "List"}));
    EXPECT_EQ(form.focusWidget(), widgets["Box"]);

    QWidget dialog;
    const platform::FormWidgets dialogWidgets = platform::buildForm(dialog, kDialogDesign);
    EXPECT_TRUE(static_cast<QPushButton*>(dialogWidgets["OK"])->isDefault());
    EXPECT_FALSE(static_cast<QPushButton*>(dialogWidgets["Cancel"])->isDefault());
}

}  // namespace
