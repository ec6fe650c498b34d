// The English edition's Win32 windows against their designs (main_form_design.h,
// comport_dialog_design.h): every control where, as large and as the design says, also once
// the window moves to a screen of 150 %, and the facts of a sound layout.

#include "tests/solvane/win32/main_window_fixture.h"

#include "tests/support/designed_overlaps.h"
#include "tests/support/win32_form_layout.h"

namespace {

using solvane_win32_test::ComportDialog;
using solvane_win32_test::MainWindow;
using solvane_win32_test::Win32MainWindowTest;
using testsupport::builtWindow;
using testsupport::layoutFaults;

using Win32LayoutTest = Win32MainWindowTest;

TEST_F(Win32LayoutTest, MainWindowIsBuiltAsDesigned)
{
    create(ports);
    RECT client;
    GetClientRect(window->handle(), &client);
    EXPECT_EQ(client.right, 528);
    EXPECT_EQ(client.bottom, 227);
    testsupport::expectBuiltAsDesigned(solvane::kMainFormDesign, builtWindow(*window));
    EXPECT_EQ(layoutFaults(solvane::kMainFormDesign, builtWindow(*window)), std::vector<std::string>{});

    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window->control(MainWindow::IdLabel3), WM_GETFONT, 0, 0)),
               sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -13);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
}

// Moved to a screen at 150 % (144 dots per inch), the window places and sizes every control
// in the new scale.
TEST_F(Win32LayoutTest, MainWindowAt150PercentScalesEveryControl)
{
    create(ports);
    RECT frame;
    GetWindowRect(window->handle(), &frame);
    RECT client;
    GetClientRect(window->handle(), &client);
    RECT suggested{frame.left, frame.top, frame.right + client.right / 2, frame.bottom + client.bottom / 2};
    SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    testsupport::expectBuiltAsDesigned(solvane::kMainFormDesign, builtWindow(*window), 144);
    EXPECT_EQ(layoutFaults(solvane::kMainFormDesign, builtWindow(*window), 144), std::vector<std::string>{});
}

TEST_F(Win32LayoutTest, ComportDialogIsBuiltAsDesigned)
{
    create(ports);
    const ComportDialog dialog(window->handle(), window->form(), app);
    RECT client;
    GetClientRect(dialog.handle(), &client);
    EXPECT_EQ(client.right, 186);
    EXPECT_EQ(client.bottom, 155);
    testsupport::expectBuiltAsDesigned(solvane::kComportDialogDesign, builtWindow(dialog));
    EXPECT_EQ(layoutFaults(solvane::kComportDialogDesign, builtWindow(dialog), 96, solvane_test::kComportBoxesOverTheirLabels),
              std::vector<std::string>{});
}

}  // namespace
