#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <windows.h>

#include "platform/ui/form_design.h"
#include "platform/ui/lifetime_token.h"
#include "platform/win32/shell/form_builder.h"
#include "platform/win32/shell/text_frame_timer.h"

namespace platform::win32 {

class Application;
class EventLoop;

// What every Win32 window of ours is built on, as Qt's widgets are on QWidget: a native
// window of its own class, made from its design (platform/ui/form_design.h) by the form
// builder, that hands each message to its owner's handlers. It owns what the windows would
// otherwise each write again:
// - the class, registered on first use, and the window's destruction, parted from the
//   object first, so that no message of it reaches an object that is going away;
// - the keyboard: Tab, Shift+Tab and the arrow keys move through the controls as designed
//   (a filter of the thread's event loop, EventLoop::current()); a main window has no
//   default or cancel button, so it takes Enter and Esc and drops them;
// - the focus: the control that had it when the user left the window gets it back when the
//   user returns; at first the design's first tab stop that shows has it;
// - the first activation: firstActivation() runs once per window, from the loop just after
//   the activation, under the application's error guard, so that a box it shows stands over
//   an active window; it is dropped when the window is gone by then;
// - the text frame: textFrame().request() asks for flushTexts() one text frame later;
// - minimising: a main window minimises the program (Application::minimise);
// - a new screen resolution (WM_DPICHANGED): every control placed and sized anew, custom
//   ones too, in the rectangle the system suggests;
// - closing: closing() decides, and a main window that goes ends the program's loop.
//
// The derived window calls build() once in its constructor, when what its custom controls
// need exists, and destroys its behaviour before the base goes: the controls are there
// until then. UI thread only; the application object and the thread's event loop must
// outlive it.
class FormWindow {
public:
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND handle() const { return window_; }

    // A control by its number or its design name, wherever it sits; null for none.
    HWND control(int id) const;
    HWND control(std::string_view name) const;

protected:
    enum class Role {
        MainWindow,  // sizeable, owned by the application's task bar window, ends the program
        Dialog,      // a fixed frame over its owner
    };

    // Creates the window of `design`, hidden and without controls yet, of the window class
    // `windowClass`: a main window, or a dialog owned by `owner`.
    FormWindow(Application& application, const FormDesign& design, const wchar_t* windowClass, Role role,
               HWND owner = nullptr);
    virtual ~FormWindow();

    // Makes the controls of the design (those it lists as Custom by `custom`) and the menu,
    // and sizes and places the window: a designed frame where the design has one, else its
    // client area centred on the screen (a main window) or over the owner (a dialog).
    void build(const FormBuilder::CustomControlMaker& custom = {});

    Application& application() const { return application_; }
    const FormDesign& design() const { return design_; }
    HWND owner() const { return owner_; }
    const LifetimeToken& lifetime() const { return lifetime_; }
    FormBuilder& builder() { return *builder_; }
    TextFrameTimer& textFrame() { return textFrame_; }
    // The control the focus was last on, and returns to: the design's first tab stop at first.
    HWND keptFocus() const { return focus_; }

    // The text of a control by its design name, and a new one: a label sizes itself to it, a
    // box shows it from its start.
    std::string controlText(std::string_view name) const;
    void setControlText(std::string_view name, std::string_view text);

    // When the kept focus is on `from` (which is being disabled), it goes to `to`.
    void passKeptFocus(HWND from, HWND to);

    // The handlers of the window's events, for the derived window. command(): a control's
    // notification or a menu command (notification 0).
    virtual void command(int id, int notification);
    virtual void firstActivation();
    // A text frame has passed since textFrame().request().
    virtual void flushTexts();
    // The user closes the window: true lets it go.
    virtual bool closing();
    // The keyboard filter: true when it took the message.
    virtual bool keyboard(MSG& message);
    // Every message of the window; the base's handling for those it does not take.
    virtual LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Whether the message is for this window or one of its controls.
    bool isOurs(const MSG& message) const;

private:
    void sizeAndPlace();
    void buildMenu();
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Application& application_;
    const FormDesign& design_;
    Role role_;
    HWND owner_;
    HWND window_ = nullptr;
    std::unique_ptr<FormBuilder> builder_;
    EventLoop* loop_ = nullptr;  // the one whose keyboard filter the window has
    HWND focus_ = nullptr;
    bool activated_ = false;
    TextFrameTimer textFrame_{[this] { flushTexts(); }};
    LifetimeToken lifetime_;  // for work posted to the loop
};

}  // namespace platform::win32
