#include "solvane-nl/win32/com_setup_frm.h"

#include <string>
#include <string_view>

#include <commctrl.h>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/shell/application.h"
#include "platform/win32/shell/own_window.h"

namespace solvane_nl {

namespace {

constexpr wchar_t kWindowClass[] = L"SolvaneComSetupFrm";
constexpr int kClientWidth = 225;
constexpr int kClientHeight = 246;

// The " Settings " group, and its rows: label and list side by side, one row every 28
// pixels. Places within the group are moved by the group's own place, since the lists sit on
// the dialog beside the group's frame.
constexpr platform::win32::Place kGroup{8, 6, 209, 196};
constexpr int kRowTop = 22;
constexpr int kRowStep = 28;
constexpr int kLabelLeft = 12;
constexpr int kListLeft = 88;
constexpr int kListWidth = 113;
// A drop-down list's height includes its list: room for eight entries below the box.
constexpr int kListHeight = 21 + 8 * 16;

std::function<void(TComSetupFrm&)>& shownHook()
{
    static std::function<void(TComSetupFrm&)> hook;
    return hook;
}

void addEntry(HWND list, std::string_view text)
{
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::wideFromUtf8(text).c_str()));
}

template <std::size_t N>
void fill(HWND list, const std::array<std::string_view, N>& texts, int selected)
{
    for (const std::string_view text : texts)
        addEntry(list, text);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int selectedIndex(HWND list)
{
    return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));  // CB_ERR (-1): none
}

template <class Enum>
Enum pickedOf(HWND list, Enum current)
{
    const int index = selectedIndex(list);
    return index < 0 ? current : static_cast<Enum>(index);
}

}  // namespace

TComSetupFrm::TComSetupFrm(HWND owner, const SetupChoices& choices, platform::win32::Application& application,
                           platform::win32::EventLoop& loop)
    : owner_(owner), application_(application), loop_(loop), choices_(choices)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc =
        &platform::win32::windowProcedure<TComSetupFrm, &TComSetupFrm::window_, &TComSetupFrm::onMessage>;
    windowClass.hInstance = application_.programInstance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    // No clipping of the controls when the background is painted: the group's frame paints
    // no inside of its own.
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kWindowClass, L"Config",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, kClientWidth,
                              kClientHeight, owner_, nullptr, application_.programInstance(), this);
    builder_ = std::make_unique<platform::win32::FormBuilder>(window_, platform::kFormFont);
    platform::win32::FormBuilder& b = *builder_;

    b.radioGroup(window_, IdGroup, " Settings ", kGroup, 0, {}, {}, 0);  // the frame alone
    // Each list before its label: the lists are the tab stops, in their order on screen.
    const char* const labels[] = {"Port", "Baud rate", "Data bits", "Stop bits", "Parity", "Flow control"};
    for (int row = 0; row < 6; ++row) {
        const int top = kGroup.top + kRowTop + row * kRowStep;
        listPlaces_[static_cast<std::size_t>(row)] = {kGroup.left + kListLeft, top, kListWidth, kListHeight};
        createList(IdPortList + row, listPlaces_[static_cast<std::size_t>(row)]);
        b.label(window_, IdFirstLabel + row, labels[row],
                {kGroup.left + kLabelLeft, top + 3, kListLeft - kLabelLeft - 4, 15});
    }
    placeLists();

    for (const std::string& port : choices_.ports)
        addEntry(list(0), port);
    SendMessageW(list(0), CB_SETCURSEL, choices_.port ? static_cast<WPARAM>(*choices_.port) : static_cast<WPARAM>(-1),
                 0);
    fill(list(1), kBaudRateTexts, static_cast<int>(choices_.baudRate));
    fill(list(2), kDataBitsTexts, static_cast<int>(choices_.dataBits));
    fill(list(3), kStopBitsTexts, static_cast<int>(choices_.stopBits));
    fill(list(4), kParityTexts, static_cast<int>(choices_.parity));
    fill(list(5), kFlowControlTexts, static_cast<int>(choices_.flowControl));

    HWND ok = b.button(window_, IDOK, "OK", {56, 212, 75, 25});
    SendMessageW(ok, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
    b.button(window_, IDCANCEL, "Cancel", {142, 212, 75, 25});

    // The client area of the design, centred over the owner and kept on its screen.
    platform::win32::centreOver(window_, owner_, b.scaled(kClientWidth), b.scaled(kClientHeight));

    loop_.addMessageFilter(window_, [this](MSG& message) { return keyboard(message); });
}

TComSetupFrm::~TComSetupFrm()
{
    *alive_ = false;
    loop_.removeMessageFilter(window_);
    platform::win32::destroyOwnWindow(window_);
}

void TComSetupFrm::setShownHook(std::function<void(TComSetupFrm&)> hook)
{
    shownHook() = std::move(hook);
}

HWND TComSetupFrm::createList(int id, platform::win32::Place place)
{
    // Pick-only: the form builder's boxes take typing, these lists do not.
    HWND list = CreateWindowExW(0, WC_COMBOBOXW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0,
                                place.width, place.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                application_.programInstance(), nullptr);
    return list;
}

void TComSetupFrm::placeLists()
{
    // The lists take the dialog's font from the group's frame, which the builder made.
    const auto font = SendMessageW(control(IdGroup), WM_GETFONT, 0, 0);
    for (int row = 0; row < 6; ++row) {
        const platform::win32::Place& place = listPlaces_[static_cast<std::size_t>(row)];
        SendMessageW(list(row), WM_SETFONT, static_cast<WPARAM>(font), FALSE);
        SetWindowPos(list(row), nullptr, builder_->scaled(place.left), builder_->scaled(place.top),
                     builder_->scaled(place.width), builder_->scaled(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

std::optional<SetupChoices> TComSetupFrm::exec()
{
    // Modal: the owner takes no input until the dialog has closed; the serial lines and the
    // posted work keep being served by the loop meanwhile.
    const bool ownerWasEnabled = owner_ != nullptr && IsWindowEnabled(owner_);
    if (ownerWasEnabled)
        EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOWNORMAL);
    focus_ = list(0);
    SetForegroundWindow(window_);
    SetFocus(focus_);
    if (shownHook())
        application_.post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (const auto token = alive.lock(); token && *token)
                shownHook()(*this);
        });
    loop_.runUntil([this] { return closed_; });
    // The owner is enabled before the dialog goes, so that the activation returns to it.
    if (ownerWasEnabled)
        EnableWindow(owner_, TRUE);
    ShowWindow(window_, SW_HIDE);
    if (owner_ != nullptr)
        SetActiveWindow(owner_);
    if (!accepted_)
        return std::nullopt;
    return picked();
}

SetupChoices TComSetupFrm::picked() const
{
    SetupChoices result = choices_;
    const int port = selectedIndex(list(0));
    result.port = port < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(port));
    result.baudRate = pickedOf(list(1), choices_.baudRate);
    result.dataBits = pickedOf(list(2), choices_.dataBits);
    result.stopBits = pickedOf(list(3), choices_.stopBits);
    result.parity = pickedOf(list(4), choices_.parity);
    result.flowControl = pickedOf(list(5), choices_.flowControl);
    return result;
}

void TComSetupFrm::close(bool accepted)
{
    accepted_ = accepted;
    closed_ = true;
}

LRESULT TComSetupFrm::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID:
        // Enter presses OK unless the focus is on another button.
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_COMMAND:
        if (!closed_ && (HIWORD(wParam) == BN_CLICKED || lParam == 0)) {
            if (LOWORD(wParam) == IDOK)
                close(true);
            else if (LOWORD(wParam) == IDCANCEL)
                close(false);
        }
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to where it was when the user returns to the dialog.
        if (LOWORD(wParam) == WA_INACTIVE) {
            platform::win32::rememberFocus(window_, focus_);
        } else if (focus_ != nullptr && IsWindow(focus_)) {
            SetFocus(focus_);
        }
        return 0;
    case WM_DPICHANGED: {
        builder_->rescale(HIWORD(wParam));
        placeLists();
        platform::win32::moveToSuggested(window_, lParam);
        return 0;
    }
    case WM_CLOSE:
        close(false);  // the frame's close button: nothing changes
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

bool TComSetupFrm::keyboard(MSG& message)
{
    if (!IsWindow(window_) || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
        return false;
    if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) && message.wParam == VK_RETURN) {
        // A key goes to the control that has the focus. An open list takes Enter itself, to
        // close.
        HWND focus = message.hwnd;
        for (int row = 0; row < 6; ++row)
            if ((focus == list(row) || IsChild(list(row), focus)) && SendMessageW(list(row), CB_GETDROPPEDSTATE, 0, 0))
                return false;
        // Enter presses the button that has the focus, and OK from anywhere else: the
        // focused button is the default one while it has the focus.
        if (message.message == WM_KEYDOWN && !closed_)
            close(focus != control(IDCANCEL));
        return true;
    }
    // Tab and the arrow keys move the focus, Space presses the focused button, Esc presses
    // Cancel (an open list takes Esc itself, to close). The focus may have moved, by a key or
    // a click: the default button follows it.
    const bool taken = IsDialogMessageW(window_, &message) != FALSE;
    showDefaultButton();
    return taken;
}

void TComSetupFrm::showDefaultButton()
{
    // As in a dialog of the system: a focused button shows as the default one, since Enter
    // presses it, and with the focus anywhere else OK does. The dialog manager does this
    // only in windows of its own making; in others it may leave no button the default one.
    HWND focus = GetFocus();
    if (focus != window_ && !IsChild(window_, focus))
        return;  // the user is elsewhere: the dialog keeps what it showed
    const HWND cancel = control(IDCANCEL);
    for (const HWND button : {control(IDOK), cancel}) {
        const bool isDefault = (button == cancel) == (focus == cancel);
        const LONG_PTR type = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
        if ((type == BS_DEFPUSHBUTTON) != isDefault)
            SendMessageW(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

}  // namespace solvane_nl
