#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <windows.h>

#include "platform/win32/shell/form_builder.h"
#include "solvane-nl/setup_choices.h"

namespace platform::win32 {
class Application;
class EventLoop;
}  // namespace platform::win32

namespace solvane_nl {

// The port setup dialog "Config" with native controls: a group " Settings " with six
// pick-only lists, each beside its label ("Port", "Baud rate", "Data bits", "Stop bits",
// "Parity", "Flow control"), and the buttons "OK" (the default, pressed by Enter) and
// "Cancel" (pressed by Esc). Enter on a focused Cancel presses Cancel, and the default
// button's border follows: it is Cancel's while Cancel has the focus, OK's otherwise.
// Picking an entry only records it; the caller applies the picks after OK. The focus starts
// on the port list.
//
// Made for one showing (exec()), centred over its owner, and destroyed after it. The owner,
// the application object and the event loop must outlive it. UI thread only.
class TComSetupFrm {
public:
    enum ControlId : int {
        IdGroup = 101,
        IdPortList,  // the six lists, in their order on screen
        IdBaudRateList,
        IdDataBitsList,
        IdStopBitsList,
        IdParityList,
        IdFlowControlList,
        IdFirstLabel,  // the six labels follow, in the same order
    };

    // Fills the lists from `choices` and selects its picks (the port list may show none).
    TComSetupFrm(HWND owner, const SetupChoices& choices, platform::win32::Application& application,
                 platform::win32::EventLoop& loop);
    ~TComSetupFrm();
    TComSetupFrm(const TComSetupFrm&) = delete;
    TComSetupFrm& operator=(const TComSetupFrm&) = delete;

    // Shows the dialog modally, the owner disabled meanwhile, and returns the picks after
    // OK; nothing after Cancel, Esc or a close by the frame.
    std::optional<SetupChoices> exec();

    // Called once the dialog is up, from inside exec() (tests drive the dialog from here).
    static void setShownHook(std::function<void(TComSetupFrm&)> hook);

    HWND handle() const { return window_; }
    HWND control(int id) const { return GetDlgItem(window_, id); }
    // The list at `index` (0 port ... 5 flow control).
    HWND list(int index) const { return control(IdPortList + index); }

    // The lists of the choices with the entries chosen now.
    SetupChoices picked() const;

private:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool keyboard(MSG& message);
    void showDefaultButton();
    HWND createList(int id, platform::win32::Place place);
    void placeLists();
    void close(bool accepted);

    HWND owner_;
    platform::win32::Application& application_;
    platform::win32::EventLoop& loop_;
    SetupChoices choices_;
    HWND window_ = nullptr;
    std::unique_ptr<platform::win32::FormBuilder> builder_;
    std::array<platform::win32::Place, 6> listPlaces_{};
    HWND focus_ = nullptr;  // the control that had the focus when the dialog was left
    bool closed_ = false;
    bool accepted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for work posted to the loop
};

}  // namespace solvane_nl
