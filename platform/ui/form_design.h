#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A window's design as plain data, written once beside its behaviour and read by every
// front-end's window base (the Qt form widgets, the Win32 form builder) and by the layout
// tests: the colours and fonts, the places, captions and first states of the controls, the
// tab order and the menu.

// A colour as its red, green and blue parts.
struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

inline constexpr RgbColour clSkyBlue{166, 202, 240};  // both main windows
inline constexpr RgbColour clBlue{0, 0, 255};         // the heading of both main windows
inline constexpr RgbColour clRed{255, 0, 0};          // the English main window's Panel2

// A font as designed: its family, and its character height in pixels, as the layouts were
// measured (8 points at 96 dots per inch are 11 pixels), so the fixed places fit their texts
// whatever the screen's resolution.
struct DesignFont {
    std::string_view family;
    int pixelHeight = 0;
    bool bold = false;

    friend bool operator==(const DesignFont&, const DesignFont&) = default;
};

inline constexpr DesignFont kFormFont{"MS Sans Serif", 11};              // both main windows
inline constexpr DesignFont kStatusLineFont{"MS Sans Serif", 13, true};  // the English Label3
inline constexpr DesignFont kHeadingFont{"MS Sans Serif", 16, true};     // the Dutch Label3
inline constexpr DesignFont kDialogFont{"Tahoma", 11};                   // the Comport dialog

// A place of the design: left, top, width and height in pixels within the parent's client
// area, at 96 dots per inch.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }

    friend bool operator==(const Place&, const Place&) = default;
};

// What a window or panel is filled with.
struct Fill {
    enum class Source {
        Parent,      // the parent's background; a window's: the system's colour of dialogs
        Colour,      // `colour`
        ButtonFace,  // the system's colour of buttons
    };
    Source source = Source::Parent;
    RgbColour colour{};

    static constexpr Fill of(RgbColour colour) { return {Source::Colour, colour}; }
    static constexpr Fill buttonFace() { return {Source::ButtonFace, {}}; }
};

enum class ControlKind {
    Label,        // a caption that sizes itself to its text, never below its place
    Edit,         // a one-line box the user may type into
    Button,       // a push button
    CheckBox,     // a check box with its caption
    ComboBox,     // a drop-down box whose text the user may pick from its items or type
    PickList,     // a drop-down list the user may only pick from
    GroupBox,     // a captioned frame; the controls that name it as parent sit in it
    RadioButton,  // an item of the group box it sits in; one item of a group is chosen
    Panel,        // a panel, framed by bevels or plain, holding controls of its own
    Custom,       // a control the window makes itself (a lamp); the window base places it
};

// Whether the user reaches a control of this kind with Tab.
constexpr bool takesFocus(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::ComboBox:
    case ControlKind::PickList:
    case ControlKind::RadioButton:
        return true;
    default:
        return false;
    }
}

// Whether controls may sit in one of this kind.
constexpr bool holdsControls(ControlKind kind)
{
    return kind == ControlKind::Panel || kind == ControlKind::GroupBox;
}

// One control of a window's design, under its design name.
struct ControlDesign {
    std::string_view name{};
    int id = 0;  // the control's number, by which native windows and window probes find it
    ControlKind kind = ControlKind::Label;
    std::string_view parent{};  // the panel or group box it sits in; empty: the window
    Place place{};
    std::string_view text{};  // the caption, or a box's first text
    std::span<const std::string_view> items{};  // a combo box's or pick list's items
    int selected = -1;      // the item chosen at first; -1: none
    bool checked = false;   // a check box or radio button checked at first
    bool visible = true;
    bool enabled = true;
    bool bevelled = false;  // a panel framed by two one-pixel bevels, the outer lowered
    Fill fill{};              // a panel's background
    const DesignFont* font = nullptr;  // null: the window's
    std::optional<RgbColour> textColour{};
    // A caption that must end within this many pixels of the control's left edge: its font is
    // made as small as needed (fittingPixelSize), since the faces that stand in for the
    // designed one may be wider. 0: the font as designed.
    int fitWidth = 0;
    std::string_view toolTip{};
};

// An entry of a window's menu bar: a command, or a menu holding the entries that name it.
struct MenuItemDesign {
    std::string_view name{};
    int id = 0;  // the command's number; 0 for a menu
    std::string_view text{};
    std::string_view parent{};  // the menu it sits in; empty: the menu bar
};

// A window's design. The controls are listed in their order of creation: a parent before
// the controls in it. The tab order names every control that takes the focus, once.
struct FormDesign {
    std::string_view name{};     // the design name of the window
    std::string_view caption{};  // its title
    int clientWidth = 0;       // the client area below the menu bar
    int clientHeight = 0;
    // Where the window stands and how large it is, frame included (left, top, outer width
    // and height); none: centred, on the screen or over its owner.
    std::optional<Place> frame{};
    const DesignFont* font = nullptr;  // the font of the window's controls
    Fill fill{};
    std::span<const ControlDesign> controls{};
    std::span<const std::string_view> tabOrder{};
    std::string_view menuBar{};  // the menu bar's name; empty: the window has none
    std::span<const MenuItemDesign> menu{};
    std::string_view defaultButton{};  // pressed by Enter; empty: none
    std::string_view cancelButton{};   // pressed by Esc; empty: none

    constexpr const ControlDesign* control(std::string_view controlName) const
    {
        for (const ControlDesign& design : controls)
            if (design.name == controlName)
                return &design;
        return nullptr;
    }

    constexpr const ControlDesign* control(int controlId) const
    {
        for (const ControlDesign& design : controls)
            if (design.id == controlId)
                return &design;
        return nullptr;
    }

    // The control's place within the window's client area: its own moved by those of the
    // panels and group boxes it sits in.
    constexpr Place placeInForm(const ControlDesign& design) const
    {
        Place place = design.place;
        for (const ControlDesign* in = control(design.parent); in != nullptr; in = control(in->parent)) {
            place.left += in->place.left;
            place.top += in->place.top;
        }
        return place;
    }
};

// What makes a design one that the window bases cannot build as designed, one sentence each:
// names and numbers that repeat, a parent that is no earlier panel or group box, a radio
// button outside a group box, a chosen item that is not there, a tab order that misses a
// control or names one that takes no focus, the tab stops of one panel or group box not one
// after the other (native windows tab through a container's controls at once), a menu entry
// in no menu, a default or cancel button that is no button. Empty for a sound design.
std::vector<std::string> designFaults(const FormDesign& design);

// The smallest pixel size a font is fitted down to: smaller is hard to read.
inline constexpr int kSmallestFittedPixelSize = 9;

// The largest pixel size, from `largest` down to kSmallestFittedPixelSize, for which `fits`
// holds; the smallest when none does. The toolkit measures the text in a font of that size,
// this chooses.
int fittingPixelSize(int largest, const std::function<bool(int pixelSize)>& fits);

}  // namespace platform
