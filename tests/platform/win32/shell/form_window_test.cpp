// The window and dialog bases of the Win32 shell, on the sample design that holds what the
// editions' windows need of them (tests/support/sample_form_design.h).

#include "platform/win32/shell/form_window.h"
#include "platform/win32/shell/modal_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "platform/win32/window_class.h"
#include "tests/support/sample_form_design.h"
#include "tests/support/win32_window_driver.h"

namespace platform {

void PrintTo(const Place& p, std::ostream* os)
{
    *os << p.left << ", " << p.top << ", " << p.width << " x " << p.height;
}

}  // namespace platform

namespace {

using platform::ControlKind;
using platform::Place;
using platform::win32::Application;
using platform::win32::EventLoop;
using platform::win32::FormWindow;
using platform::win32::ModalDialogOf;

using namespace testsupport::sample_form;

LRESULT CALLBACK lampProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A main window of the test design, recording what reaches its handlers.
class TestWindow : public FormWindow {
public:
    explicit TestWindow(Application& application)
        : FormWindow(application, kDesign, L"SolvaneTestForm", Role::MainWindow)
    {
        build([this](const platform::ControlDesign& design, HWND parent) {
            lamp = CreateWindowExW(
                0, platform::win32::windowClass(L"SolvaneTestLamp", lampProcedure,
                                                platform::win32::WindowClassKind::Control),
                L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)), GetModuleHandleW(nullptr), nullptr);
            return lamp;
        });
    }

    using FormWindow::textFrame;

    HWND lamp = nullptr;
    int activations = 0;
    int flushes = 0;
    std::vector<int> commands;

private:
    void firstActivation() override { ++activations; }
    void flushTexts() override { ++flushes; }
    void command(int id, int) override { commands.push_back(id); }
};

class TestDialog : public ModalDialogOf<TestDialog> {
public:
    TestDialog(Application& application, HWND owner)
        : ModalDialogOf(application, kDialogDesign, L"SolvaneTestDialog", owner)
    {
        build();
    }

    using ModalDialog::runModal;

private:
    void command(int id, int notification) override
    {
        if (notification == BN_CLICKED && (id == IDOK || id == IDCANCEL))
            close(id == IDOK);
    }
};

// A control's place within the window's client area.
Place placeInWindow(HWND window, HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

class FormWindowTest : public testing::Test {
protected:
    ~FormWindowTest() override
    {
        TestDialog::setShownHook({});
        window.reset();
    }

    void start()
    {
        window = std::make_unique<TestWindow>(app);
        app.showMainWindow(window->handle());
        ASSERT_TRUE(runUntil([&] { return window->activations == 1; })) << "no first activation";
    }

    bool runUntil(const std::function<bool()>& done, ULONGLONG milliseconds = 5000)
    {
        return testsupport::serveUntil(loop, done, milliseconds, 10);
    }

    // A design place at the window's resolution, moved into the window by its parents'.
    Place expected(std::string_view name, int dpi) const
    {
        const Place p = kDesign.placeInForm(*kDesign.control(name));
        return {MulDiv(p.left, dpi, 96), MulDiv(p.top, dpi, 96), MulDiv(p.width, dpi, 96), MulDiv(p.height, dpi, 96)};
    }

    Application app;
    EventLoop loop;
    std::unique_ptr<TestWindow> window;
};

// Every control at its design place; the custom control made by the window, numbered and
// parented as designed; the group box's controls beside its frame; a new resolution places
// them all again, the custom one too.
TEST_F(FormWindowTest, BuildsEveryControlAtItsPlaceAndPlacesThemAgainAtANewResolution)
{
    start();
    const int dpi = platform::win32::windowDpi(window->handle());
    ASSERT_NE(window->lamp, nullptr);
    EXPECT_EQ(window->control("Lamp"), window->lamp);
    EXPECT_EQ(GetDlgCtrlID(window->lamp), IdLamp);
    EXPECT_EQ(GetParent(window->lamp), window->control("Panel"));
    EXPECT_EQ(GetParent(window->control(IdList)), window->handle()) << "beside the group's frame";
    for (const char* name : {"Panel", "Lamp", "Box", "Group", "First", "Second", "Button"})
        EXPECT_EQ(placeInWindow(window->handle(), window->control(name)), expected(name, dpi)) << name;

    RECT frame;
    GetWindowRect(window->handle(), &frame);
    SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
    for (const char* name : {"Panel", "Lamp", "Box", "Group", "First", "Second", "Button"})
        EXPECT_EQ(placeInWindow(window->handle(), window->control(name)), expected(name, 144)) << name;
}

// The first states of the design: the chosen radio button and list entry, a pick-only list,
// the heading's font made small enough to end within its room.
TEST_F(FormWindowTest, ControlsStartAsDesigned)
{
    start();
    EXPECT_EQ(IsDlgButtonChecked(window->handle(), IdSecond), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(window->handle(), IdFirst), BST_UNCHECKED);
    HWND list = window->control("List");
    EXPECT_EQ(testsupport::textOf(list), "9600");
    EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & 3, CBS_DROPDOWNLIST) << "pick-only";

    HWND heading = window->control("Heading");
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_LT(-font.lfHeight, MulDiv(kWideHeading.pixelHeight, platform::win32::windowDpi(heading), 96));
    HDC dc = GetDC(heading);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(heading, WM_GETFONT, 0, 0)));
    const std::wstring text = platform::wideFromUtf8(kDesign.control("Heading")->text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(heading, dc);
    EXPECT_LE(extent.cx, MulDiv(kHeadingRoom, platform::win32::windowDpi(heading), 96));
}

// Tab runs as designed, in and out of the panel and through the group box, whose radio
// buttons are one stop, at the chosen one, past the hidden button; the focus starts on the
// first tab stop that shows and comes back to where it was when the user returns.
TEST_F(FormWindowTest, TabOrderAndFocusFollowTheDesignAndTheUser)
{
    start();
    EXPECT_EQ(GetFocus(), window->control("Box"));
    std::vector<int> order;
    HWND at = window->control("Box");
    for (int step = 0; step < 5; ++step, at = GetNextDlgTabItem(window->handle(), at, FALSE))
        order.push_back(GetDlgCtrlID(at));
    EXPECT_EQ(order, (std::vector<int>{IdBox, IdButton, IdSecond, IdList, IdBox}));

    SetFocus(window->control("Button"));
    SetActiveWindow(GetWindow(window->handle(), GW_OWNER));
    SetActiveWindow(window->handle());
    EXPECT_TRUE(runUntil([&] { return GetFocus() == window->control("Button"); }));
    EXPECT_EQ(window->activations, 1) << "the first activation ran again";
}

// Many requests within a frame make one flush, a frame later; a request after it another.
TEST_F(FormWindowTest, TextFrameFlushesOnceAFrameAfterItsFirstRequest)
{
    start();
    for (int request = 0; request < 5; ++request)
        window->textFrame().request();
    EXPECT_EQ(window->flushes, 0);
    ASSERT_TRUE(runUntil([&] { return window->flushes == 1; }));
    EXPECT_FALSE(window->textFrame().isWaiting());
    window->textFrame().request();
    ASSERT_TRUE(runUntil([&] { return window->flushes == 2; }));
}

// The dialog disables its owner while it runs; Enter presses the push button it goes to or
// the default one, Esc the cancel button, the close button closes unaccepted.
TEST_F(FormWindowTest, ModalDialogRunsOverItsDisabledOwnerAndClosesByItsButtonsAndKeys)
{
    struct Case {
        const char* legend;
        std::function<void(TestDialog&)> close;
        bool accepted;
    };
    const Case cases[] = {
        {"Enter on the list", [](TestDialog& d) { testsupport::postKey(d.control("List"), VK_RETURN); }, true},
        {"Enter on Cancel", [](TestDialog& d) { testsupport::postKey(d.control("Cancel"), VK_RETURN); }, false},
        {"Esc", [](TestDialog& d) { testsupport::postKey(d.control("List"), VK_ESCAPE); }, false},
        {"the close button", [](TestDialog& d) { PostMessageW(d.handle(), WM_CLOSE, 0, 0); }, false},
        {"OK clicked", [](TestDialog& d) { SendMessageW(d.control("OK"), BM_CLICK, 0, 0); }, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        bool ownerDisabled = false;
        TestDialog::setShownHook([&](TestDialog& dialog) {
            ownerDisabled = !IsWindowEnabled(window->handle());
            c.close(dialog);
        });
        TestDialog dialog(app, window->handle());
        EXPECT_EQ(dialog.runModal(), c.accepted);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(window->handle()));
    }
}

// A focused push button shows as the default one; with the focus elsewhere the design's
// default button does.
TEST_F(FormWindowTest, DefaultButtonFollowsTheFocus)
{
    start();
    std::vector<std::string> seen;
    TestDialog::setShownHook([&](TestDialog& dialog) {
        const auto isDefault = [&](const char* name) {
            return (GetWindowLongPtrW(dialog.control(name), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        };
        for (const char* focus : {"Cancel", "List", "OK"}) {
            SetFocus(dialog.control(focus));
            testsupport::postKey(dialog.control(focus), VK_SHIFT);  // a key passes the filter
            runUntil([] { return false; }, 100);
            seen.push_back(std::string(focus) + ": " + (isDefault("OK") ? "OK" : "") + (isDefault("Cancel") ? "Cancel" : ""));
        }
        PostMessageW(dialog.handle(), WM_CLOSE, 0, 0);
    });
    TestDialog dialog(app, window->handle());
    dialog.runModal();
    EXPECT_EQ(seen, (std::vector<std::string>{"Cancel: Cancel", "List: OK", "OK: OK"}));
}

}  // namespace
