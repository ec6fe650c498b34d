#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include <windows.h>

#include "platform/ui/form_design.h"

namespace platform::win32 {

// A place of the design, by its name in this front-end too.
using Place = platform::Place;

COLORREF colourRef(RgbColour colour);

// The screen resolution a window is shown at (96 when the system cannot say).
int windowDpi(HWND window);

// How the Win32 windows of both editions build their controls: native controls at the
// design's places, in the design's fonts and colours, scaled from 96 dots per inch to the
// window's resolution, and placed again in the new scale when the window moves to a screen of
// another resolution (rescale()), custom controls too. build() makes a whole window from its
// design (platform/ui/form_design.h); the single calls make one control each. Controls are
// created in tab order; the builder gives each the id it is asked for (ids below 100 are the
// dialog manager's: IDOK, IDCANCEL).
//
// The parents of the controls pass their colour messages to colourMessage(): labels, check
// boxes and radio buttons are then drawn on their parent's background. A panel made here
// hands its controls' commands and colour messages on to its own parent.
//
// One per window, owned by it; the window outlives none of the controls. UI thread only.
class FormBuilder {
public:
    // Makes a control that the design lists as Custom: the window's own native control on
    // `parent`, numbered as designed. The builder places it and places it again at a new
    // resolution.
    using CustomControlMaker = std::function<HWND(const ControlDesign& design, HWND parent)>;

    FormBuilder(HWND window, const DesignFont& font);
    ~FormBuilder();
    FormBuilder(const FormBuilder&) = delete;
    FormBuilder& operator=(const FormBuilder&) = delete;

    int dpi() const { return dpi_; }
    int scaled(int pixels) const;

    // Makes every control of `design` on the window, and fills the window as designed. Native
    // windows tab through their controls in the order they were made, so at each level the
    // controls that take no focus come first, in the design's order, and then those that do,
    // in the design's tab order, a panel or group box where its first tab stop is. The first
    // tab stop starts the group that the arrow keys move in; so does the first radio button
    // of each group box, its one tab stop. A group box's controls sit beside its frame, on its
    // parent (so that their clicks reach the window), and come before it: lower in the
    // window's order, the frame is drawn first, never over them, and it ends their group.
    // The design's default button is drawn as such.
    void build(const FormDesign& design, const CustomControlMaker& custom = {});

    // The control that build() made for the design's entry `name`; null for none.
    HWND control(std::string_view name) const;

    // The window's background, in which labels are drawn too.
    void setBackground(HWND parent, RgbColour colour);

    // A label sizes itself to its caption, never below its designed size (setLabelText()).
    HWND label(HWND parent, int id, std::string_view caption, Place place);
    // A one-line box that the user may type into.
    HWND edit(HWND parent, int id, Place place, std::string_view text = {});
    HWND button(HWND parent, int id, std::string_view caption, Place place);
    HWND checkBox(HWND parent, int id, std::string_view caption, Place place);
    // A panel framed by two one-pixel bevels, the outer lowered and the inner raised, with its
    // parent's background; `bevelled` false gives a plain panel in `colour`.
    HWND panel(HWND parent, int id, Place place, bool bevelled = true, std::optional<RgbColour> colour = {});
    // A control of the window's own making: placed at `place` within its parent now and at
    // every new resolution.
    void adopt(HWND control, Place place);

    // A control's own font (the status line's bold, larger one) and text colour.
    void setFont(HWND control, const DesignFont& font);
    void setTextColour(HWND control, RgbColour colour);
    // Gives the control `font` made as small as needed (fittingPixelSize) for its caption to
    // end within `width` pixels of its left edge, at 96 dots per inch; scaled as the design's
    // fonts are at a new resolution.
    void fitFont(HWND control, const DesignFont& font, int width);

    // A tooltip over the control.
    void setToolTip(HWND control, std::string_view text);

    // Sets a label's caption and sizes it as the design's labels are: to the caption, never
    // below its designed size.
    void setLabelText(HWND label, std::string_view caption);

    // Answers WM_CTLCOLORSTATIC, WM_CTLCOLORBTN and WM_ERASEBKGND for the window and the
    // panels; nothing for other messages.
    std::optional<LRESULT> colourMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);

    // Places and fonts again for `dpi` (WM_DPICHANGED).
    void rescale(int dpi);

private:
    struct Control {
        HWND parent;
        Place place;
        bool sizesToCaption = false;
        bool custom = false;  // of the window's making: placed only
        std::optional<DesignFont> font{};  // none: the window's
    };
    // Where the controls that sit in a design's panel or group box are made: the native
    // parent, and the place of the design's parent within it.
    struct Spot {
        HWND parent;
        int left = 0;
        int top = 0;
    };

    HWND create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, int id, std::string_view text,
                Place place);
    // A drop-down box (`style` CBS_DROPDOWN: the user may type; CBS_DROPDOWNLIST: only
    // pick). `place` gives its closed height; its list drops below it.
    HWND dropDown(DWORD style, HWND parent, int id, Place place, std::span<const std::string_view> items);
    HWND radioButton(HWND parent, int id, std::string_view caption, Place place, bool firstOfGroup);
    HWND groupBox(HWND parent, int id, std::string_view caption, Place place);
    void makeControls(const FormDesign& design, std::string_view container, const CustomControlMaker& custom);
    void makeControl(const FormDesign& design, const ControlDesign& control, const CustomControlMaker& custom);
    Spot spotIn(const FormDesign& design, std::string_view container) const;
    HFONT fontFor(const DesignFont& design);
    int textWidth(HWND control, HFONT font) const;
    void placeControl(HWND control);
    HBRUSH brush(RgbColour colour);

    HWND window_;
    int dpi_;
    DesignFont formFont_;
    std::map<HWND, Control> controls_;
    std::map<std::string, HWND, std::less<>> named_;
    std::map<HWND, RgbColour> backgrounds_;
    std::map<HWND, RgbColour> textColours_;
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;  // family, height in pixels, bold
    std::map<COLORREF, HBRUSH> brushes_;
    HWND toolTip_ = nullptr;
};

}  // namespace platform::win32
