#include "platform/win32/shell/form_window.h"

#include <algorithm>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "platform/win32/shell/control_text.h"
#include "platform/win32/shell/own_window.h"
#include "platform/win32/window_class.h"

namespace platform::win32 {

namespace {

bool holdsGroupBox(const FormDesign& design)
{
    return std::any_of(design.controls.begin(), design.controls.end(),
                       [](const ControlDesign& control) { return control.kind == ControlKind::GroupBox; });
}

}  // namespace

FormWindow::FormWindow(Application& application, const FormDesign& design, const wchar_t* windowClass, Role role,
                       HWND owner)
    : application_(application),
      design_(design),
      role_(role),
      owner_(role == Role::MainWindow ? application.ownerWindow() : owner)
{
    const bool main = role == Role::MainWindow;
    DWORD style = main ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // The window paints its background under its controls where a group box is: the frame
    // paints no inside of its own.
    if (!holdsGroupBox(design))
        style |= WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT | (main ? 0 : WS_EX_DLGMODALFRAME);
    // Main windows are owned by the application's window, which holds the task bar button
    // with the title. The size and place are made for the resolution in build().
    Place frame{0, 0, design.clientWidth, design.clientHeight};
    if (design.frame)
        frame = *design.frame;
    else if (main)
        frame.left = frame.top = CW_USEDEFAULT;
    CreateWindowExW(exStyle,
                    platform::win32::windowClass(windowClass, &FormWindow::procedure,
                                                 main ? WindowClassKind::TopLevel : WindowClassKind::Dialog),
                    wideFromUtf8(design.caption).c_str(), style, frame.left, frame.top, frame.width, frame.height,
                    owner_, nullptr, GetModuleHandleW(nullptr), this);
    builder_ = std::make_unique<FormBuilder>(window_, design.font != nullptr ? *design.font : kFormFont);
}

FormWindow::~FormWindow()
{
    textFrame_.cancel();
    if (loop_ != nullptr)
        loop_->removeMessageFilter(window_);
    destroyOwnWindow(window_);
}

void FormWindow::build(const FormBuilder::CustomControlMaker& custom)
{
    builder_->build(design_, custom);
    buildMenu();
    sizeAndPlace();
    // The focus starts on the first tab stop that shows.
    for (const std::string_view name : design_.tabOrder) {
        HWND stop = control(name);
        if (stop != nullptr && (GetWindowLongPtrW(stop, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(stop)) {
            focus_ = stop;
            break;
        }
    }
    loop_ = &EventLoop::current();
    loop_->addMessageFilter(window_, [this](MSG& message) { return keyboard(message); });
}

void FormWindow::buildMenu()
{
    if (design_.menu.empty())
        return;
    HMENU bar = CreateMenu();
    std::vector<std::pair<std::string_view, HMENU>> menus{{{}, bar}};
    const auto menuNamed = [&](std::string_view name) {
        return std::find_if(menus.begin(), menus.end(), [&](const auto& menu) { return menu.first == name; })->second;
    };
    for (const MenuItemDesign& item : design_.menu) {
        const std::wstring text = wideFromUtf8(item.text);
        if (item.id == 0) {
            HMENU menu = CreatePopupMenu();
            AppendMenuW(menuNamed(item.parent), MF_POPUP, reinterpret_cast<UINT_PTR>(menu), text.c_str());
            menus.emplace_back(item.name, menu);
        } else {
            AppendMenuW(menuNamed(item.parent), MF_STRING, static_cast<UINT_PTR>(item.id), text.c_str());
        }
    }
    SetMenu(window_, bar);
}

void FormWindow::sizeAndPlace()
{
    const FormBuilder& b = *builder_;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);

    if (design_.frame) {
        // The designed outer size is that of a frame at 96 dots per inch. The inside that
        // leaves is scaled with the screen's resolution and the frame of this system put
        // around it, so that no control is cut off at any scaling; at 96 dots per inch the
        // outer size is the designed one. Where designed, kept on the screen's work area.
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, style, GetMenu(window_) != nullptr, exStyle);
        const int frameWidth = frame.right - frame.left;
        const int frameHeight = frame.bottom - frame.top;
        const int width = b.scaled(design_.frame->width - MulDiv(frameWidth, 96, b.dpi())) + frameWidth;
        const int height = b.scaled(design_.frame->height - MulDiv(frameHeight, 96, b.dpi())) + frameHeight;
        const int left = std::max<int>(work.left, std::min<int>(b.scaled(design_.frame->left), work.right - width));
        const int top = std::max<int>(work.top, std::min<int>(b.scaled(design_.frame->top), work.bottom - height));
        SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int width = b.scaled(design_.clientWidth);
    const int height = b.scaled(design_.clientHeight);
    if (role_ == Role::Dialog) {
        // The client area of the design, centred over the owner and kept on its screen.
        centreOver(window_, owner_, width, height);
        return;
    }
    // The client area below the menu bar is the design's, at the screen's resolution; the
    // window is centred on the screen's work area.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, style, GetMenu(window_) != nullptr, exStyle);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps takes more than one line: the frame grows by what is missing.
    RECT client;
    GetClientRect(window_, &client);
    RECT outer;
    GetWindowRect(window_, &outer);
    const int outerWidth = outer.right - outer.left + width - client.right;
    const int outerHeight = outer.bottom - outer.top + height - client.bottom;
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - outerWidth) / 2,
                 work.top + (work.bottom - work.top - outerHeight) / 2, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND FormWindow::control(int id) const
{
    if (const ControlDesign* designed = design_.control(id))
        return control(designed->name);
    return GetDlgItem(window_, id);
}

HWND FormWindow::control(std::string_view name) const
{
    return builder_->control(name);
}

std::string FormWindow::controlText(std::string_view name) const
{
    return windowText(control(name));
}

void FormWindow::setControlText(std::string_view name, std::string_view text)
{
    HWND target = control(name);
    const ControlDesign* designed = design_.control(name);
    if (designed != nullptr && designed->kind == ControlKind::Label)
        builder_->setLabelText(target, text);
    else if (designed != nullptr && designed->kind == ControlKind::Edit)
        setEditText(target, text);
    else
        SetWindowTextW(target, wideFromUtf8(text).c_str());
}

void FormWindow::passKeptFocus(HWND from, HWND to)
{
    if (focus_ == from)
        focus_ = to;
}

void FormWindow::command(int, int) {}

void FormWindow::firstActivation() {}

void FormWindow::flushTexts() {}

bool FormWindow::closing()
{
    return true;
}

bool FormWindow::isOurs(const MSG& message) const
{
    return IsWindow(window_) && (message.hwnd == window_ || IsChild(window_, message.hwnd));
}

bool FormWindow::keyboard(MSG& message)
{
    if (role_ == Role::MainWindow)
        return takeMainWindowKeys(window_, message);
    return isOurs(message) && IsDialogMessageW(window_, &message) != FALSE;
}

LRESULT FormWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (builder_)
        if (const auto result = builder_->colourMessage(window_, message, wParam, lParam))
            return *result;
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            rememberFocus(window_, focus_);
            return 0;
        }
        if (focus_ != nullptr && IsWindow(focus_) && IsWindowEnabled(focus_))
            SetFocus(focus_);
        if (!activated_) {
            activated_ = true;
            application_.post(lifetime_, [this] { firstActivation(); });
        }
        return 0;
    case WM_SYSCOMMAND:
        if (role_ == Role::MainWindow && (wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.minimise();
            return 0;
        }
        break;
    case WM_DPICHANGED:
        builder_->rescale(HIWORD(wParam));
        moveToSuggested(window_, lParam);
        return 0;
    case WM_CLOSE:
        if (closing())
            DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        textFrame_.cancel();
        if (application_.mainWindow() == window_)
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    if (auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->onMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::win32
