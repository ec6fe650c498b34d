// The English edition's Qt windows against their designs (main_form_design.h,
// comport_dialog_design.h): every control where, as large and as the design says, and the
// facts of a sound layout.

#include "tests/solvane/qt/main_window_fixture.h"

#include <QLabel>

#include "solvane/qt/comport_dialog.h"
#include "tests/support/designed_overlaps.h"
#include "tests/support/qt_form_layout.h"

namespace {

using solvane_test::MainWindowTest;
using testsupport::builtWindow;
using testsupport::layoutFaults;

using QtLayoutTest = MainWindowTest;

TEST_F(QtLayoutTest, MainWindowIsBuiltAsDesigned)
{
    create();
    // Size and colour are checked on the central widget, the client area the design gives, not on
    // the whole main window.
    const QWidget& client = *window->centralWidget();
    EXPECT_EQ(client.size(), QSize(528, 227));
    EXPECT_EQ(client.palette().color(QPalette::Window), QColor(166, 202, 240));
    testsupport::expectBuiltAsDesigned(solvane::kMainFormDesign, builtWindow(client));
    // expectBuiltAsDesigned compares each control with its design entry. layoutFaults then checks
    // the layout as a whole and must report nothing.
    EXPECT_EQ(layoutFaults(solvane::kMainFormDesign, builtWindow(client)), std::vector<std::string>{});

    const QLabel* heading = child<QLabel>("Label3");
    EXPECT_EQ(heading->font().pixelSize(), 13);
    EXPECT_TRUE(heading->font().bold());
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(QtLayoutTest, ComportDialogIsBuiltAsDesigned)
{
    create();
    // Only create(), not start(): the dialog is built standalone on the window's form and app and
    // never shown.
    const solvane::ComportDialog dialog(window.get(), window->form(), app);
    EXPECT_EQ(dialog.size(), QSize(186, 155));
    EXPECT_EQ(dialog.font().family(), "Tahoma");
    testsupport::expectBuiltAsDesigned(solvane::kComportDialogDesign, builtWindow(dialog));
    // kComportBoxesOverTheirLabels lists the overlaps the design intends, which layoutFaults must
    // not report.
    EXPECT_EQ(layoutFaults(solvane::kComportDialogDesign, builtWindow(dialog), 96,
                           solvane_test::kComportBoxesOverTheirLabels),
              std::vector<std::string>{});
}

}  // namespace
