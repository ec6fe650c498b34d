#include "platform/win32/shell/application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using platform::win32::Application;
using platform::win32::MessageBoxRequest;

// Dispatches the messages waiting for this thread, as the event loop would.
void dispatchWaiting()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HWND plainWindow()
{
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class ApplicationTest : public testing::Test {
protected:
    ApplicationTest()
    {
        application.setMessageBoxSink([this](const MessageBoxRequest& request) { boxes.push_back(request); });
    }

    Application application;
    std::vector<MessageBoxRequest> boxes;
};

// A serial error reaches the box through the message loop, and only while the window it
// concerns still exists. (What the core does with errors and posted work:
// tests/platform/ui/application_core_test.cpp.)
TEST_F(ApplicationTest, ErrorLaterWaitsForTheLoopAndIsDroppedWithItsWindow)
{
    HWND kept = plainWindow();
    HWND gone = plainWindow();
    application.showErrorLater(std::make_exception_ptr(std::runtime_error("Cannot connect to COM7 . Gone")), kept);
    application.showErrorLater(std::make_exception_ptr(std::runtime_error("for the closed window")), gone);
    EXPECT_TRUE(boxes.empty());
    DestroyWindow(gone);
    dispatchWaiting();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot connect to COM7 . Gone.");
    DestroyWindow(kept);
}

// The task bar shows the button of the window that owns the main window: the title, not
// the main window's caption.
TEST_F(ApplicationTest, MainWindowIsOwnedByTheWindowThatCarriesTheTitle)
{
    HWND main = CreateWindowExW(0, L"STATIC", L"Quillo Solvane", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                application.ownerWindow(), nullptr, nullptr, nullptr);
    application.showMainWindow(main);
    wchar_t title[64] = {};
    GetWindowTextW(GetWindow(main, GW_OWNER), title, 64);
    EXPECT_STREQ(title, L"TComPort ver. 2.10 example");
    EXPECT_EQ(application.mainWindow(), main);
    DestroyWindow(main);
}

}  // namespace
