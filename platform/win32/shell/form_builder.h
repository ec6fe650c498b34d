#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "platform/ui/form_design.h"

namespace platform::win32 {

// A place of the design: left, top, width and height in pixels within the parent, at 96
// dots per inch.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Place&, const Place&) = default;
};

COLORREF colourRef(RgbColour colour);

// The screen resolution a window is shown at (96 when the system cannot say).
int windowDpi(HWND window);

// How the Win32 windows of both editions build their controls: native controls at the
// design's places, in the design's fonts and colours, scaled from 96 dots per inch to the
// window's resolution, and placed again in the new scale when the window moves to a screen of
// another resolution (rescale()). Controls are created in tab order; the builder gives each
// the id it is asked for (ids below 100 are the dialog manager's: IDOK, IDCANCEL).
//
// The parents of the controls pass their colour messages to colourMessage(): labels, check
// boxes and radio buttons are then drawn on their parent's background. A panel made here
// hands its controls' commands and colour messages on to its own parent.
//
// One per window, owned by it; the window outlives none of the controls. UI thread only.
class FormBuilder {
public:
    FormBuilder(HWND window, const DesignFont& font);
    ~FormBuilder();
    FormBuilder(const FormBuilder&) = delete;
    FormBuilder& operator=(const FormBuilder&) = delete;

    int dpi() const { return dpi_; }
    int scaled(int pixels) const;

    // The window's background, in which labels are drawn too.
    void setBackground(HWND parent, RgbColour colour);

    // A label sizes itself to its caption, never below its designed size (setLabelText()).
    HWND label(HWND parent, int id, std::string_view caption, Place place);
    // A one-line box that the user may type into.
    HWND edit(HWND parent, int id, Place place, std::string_view text = {});
    HWND button(HWND parent, int id, std::string_view caption, Place place);
    HWND checkBox(HWND parent, int id, std::string_view caption, Place place);
    // A drop-down box with an editable text field. `place` gives its closed height; its list
    // drops below it.
    HWND comboBox(HWND parent, int id, Place place, const std::vector<std::string>& items);
    // A group box framing radio buttons: the items are buttons beside the frame on the same
    // parent (so that their clicks reach it), numbered firstItemId, firstItemId + 1, ... and
    // placed at `itemPlace` within the frame, one below the other, `itemStep` apart. Their
    // place in the tab order is where the group is made.
    HWND radioGroup(HWND parent, int id, std::string_view caption, Place place, int firstItemId,
                    const std::vector<std::string>& items, Place itemPlace, int itemStep);
    // A panel framed by two one-pixel bevels, the outer lowered and the inner raised, with its
    // parent's background; `bevelled` false gives a plain panel in `colour`.
    HWND panel(HWND parent, int id, Place place, bool bevelled = true, std::optional<RgbColour> colour = {});

    // A control's own font (the status line's bold, larger one) and text colour.
    void setFont(HWND control, const DesignFont& font);
    void setTextColour(HWND control, RgbColour colour);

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
        const DesignFont* font = nullptr;
    };

    HWND create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, int id, std::string_view text,
                Place place);
    HFONT fontFor(const DesignFont& design);
    void placeControl(HWND control);
    HBRUSH brush(RgbColour colour);

    HWND window_;
    int dpi_;
    const DesignFont* formFont_;
    std::map<HWND, Control> controls_;
    std::map<HWND, RgbColour> backgrounds_;
    std::map<HWND, RgbColour> textColours_;
    std::map<std::pair<const DesignFont*, int>, HFONT> fonts_;
    std::map<COLORREF, HBRUSH> brushes_;
    HWND toolTip_ = nullptr;
};

}  // namespace platform::win32
