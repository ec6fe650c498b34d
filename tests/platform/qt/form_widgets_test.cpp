#include "platform/qt/form_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/qt/application.h"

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

}  // namespace
