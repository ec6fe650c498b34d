/*
 * Creates native Win32 controls from a form design, scaling each designed place and font height
 * from 96 dots per inch to the window's resolution with MulDiv. Every control made or adopted is
 * recorded in controls_ with its parent and designed place, so placeControl and rescale can lay it
 * out again later. Fonts and brushes are cached by key and freed in the destructor. build goes
 * through makeControls, which orders each level's entries for tabbing, and makeControl, which
 * creates one entry and then applies its settings. Panels pass commands to their parent and answer
 * colour messages through colourMessage, which finds the nearest recorded background.
 */
#include "platform/win32/shell/form_builder.h"

#include <algorithm>
#include <set>

#include <commctrl.h>

#include "platform/os/wide_text_windows.h"
#include "platform/win32/shell/control_text.h"
#include "platform/win32/window_class.h"

namespace platform::win32 {

namespace {

// The class name under which panel() creates panels, each handled by panelProcedure.
constexpr wchar_t kPanelClass[] = L"SolvanePanel";

// The panel's flag: framed by bevels or plain.
constexpr wchar_t kBevelledProperty[] = L"SolvaneBevelled";

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// The builder pointer is set by panel() only after CreateWindowExW returns. Messages sent during
// creation, such as the first WM_SETFONT, read null here, and their colour cases fall through to
// DefWindowProcW.
LRESULT CALLBACK panelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* builder = reinterpret_cast<FormBuilder*>(GetWindowLongPtrW(panel, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
        // The controls on a panel belong to the window's handlers.
        return SendMessageW(GetParent(panel), message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_ERASEBKGND:
        if (builder != nullptr)
            if (const auto result = builder->colourMessage(panel, message, wParam, lParam))
                return *result;
        // When the builder gives no answer, for example because no background is recorded on the
        // way up, the default handling draws the control.
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(panel, &paint);
        // Only panels that panel() marked as bevelled draw a frame. For the others, BeginPaint and
        // EndPaint just validate the region.
        if (GetPropW(panel, kBevelledProperty) != nullptr) {
            RECT frame;
            GetClientRect(panel, &frame);
            // Outer bevel lowered, inner raised: a sunken tray with a raised rim.
            DrawEdge(dc, &frame, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
        }
        EndPaint(panel, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message a window receives, so the property is removed just
        // before the handle goes away.
        RemovePropW(panel, kBevelledProperty);
        break;
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}

// The drop-down's height is that of its list as well: room for eight items below the box.
constexpr int kDroppedItems = 8;
// Counted in design pixels and scaled like the rest of the place in create(). A closed height of
// 21 becomes 21 + 8 * 16 = 149, which is 224 pixels at 144 dots per inch.
constexpr int kItemHeight = 16;

// Parent yields no colour, so the caller records no background and colourMessage climbs to the
// parent's. ButtonFace reads the system colour at the moment of the call.
std::optional<RgbColour> colourOf(const Fill& fill)
{
    switch (fill.source) {
    case Fill::Source::Parent: return std::nullopt;
    case Fill::Source::Colour: return fill.colour;
    case Fill::Source::ButtonFace: {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        return RgbColour{GetRValue(face), GetGValue(face), GetBValue(face)};
    }
    }
    // Reached only for a source value outside the three listed.
    return std::nullopt;
}

}  // namespace

COLORREF colourRef(RgbColour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

int windowDpi(HWND window)
{
    // Windows 10 knows each window's screen; earlier systems have one resolution.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr && window != nullptr)
        if (const UINT dpi = getDpiForWindow(window); dpi != 0)
            return static_cast<int>(dpi);
    HDC screen = GetDC(nullptr);
    // Both a missing screen DC and a non-positive answer fall back to 96, so callers never divide
    // by or scale with zero.
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// dpi_ is fixed here and changes only through rescale(). The tooltip is a popup owned by `window`;
// the destructor leaves it to that owner.
FormBuilder::FormBuilder(HWND window, const DesignFont& font)
    : window_(window), dpi_(windowDpi(window)), formFont_(font)
{
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
}

FormBuilder::~FormBuilder()
{
    // The controls go with their window; the fonts and brushes they were drawn with after.
    for (const auto& [key, font] : fonts_)
        DeleteObject(font);
    for (const auto& [colour, handle] : brushes_)
        DeleteObject(handle);
}

int FormBuilder::scaled(int pixels) const
{
    // MulDiv rounds to the nearest value: 13 design pixels at 144 dots per inch give 19.5, which
    // becomes 20.
    return MulDiv(pixels, dpi_, 96);
}

void FormBuilder::setBackground(HWND parent, RgbColour colour)
{
    // Recorded for colourMessage's lookup. Invalidating with erase makes WM_ERASEBKGND fill the
    // new colour at once.
    backgrounds_[parent] = colour;
    InvalidateRect(parent, nullptr, TRUE);
}

HWND FormBuilder::create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent, int id,
                         std::string_view text, Place place)
{
    // WS_CHILD and WS_VISIBLE are always added. For a child window the HMENU argument carries the
    // control's id, which WM_COMMAND reports back.
    HWND control = CreateWindowExW(exStyle, windowClass, wideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                   scaled(place.left), scaled(place.top), scaled(place.width),
                                   scaled(place.height), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    // An entry with no font of its own, so rescale() gives this control the form font at each new
    // resolution. A second create for the same handle would replace the entry.
    controls_[control] = Control{parent, place};
    // FALSE skips the redraw, because the new control has not been painted yet.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(formFont_)), FALSE);
    return control;
}

HWND FormBuilder::label(HWND parent, int id, std::string_view caption, Place place)
{
    HWND control = create(WC_STATICW, SS_LEFT | SS_NOPREFIX, 0, parent, id, caption, place);
    // Set after create(), which resets the entry, so placeControl below measures the caption in
    // the form font just given.
    controls_[control].sizesToCaption = true;
    placeControl(control);
    return control;
}

HWND FormBuilder::edit(HWND parent, int id, Place place, std::string_view text)
{
    // ES_AUTOHSCROLL lets typing run past the box's width instead of stopping at its right edge.
    return create(WC_EDITW, WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, id, text, place);
}

HWND FormBuilder::button(HWND parent, int id, std::string_view caption, Place place)
{
    return create(WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0, parent, id, caption, place);
}

HWND FormBuilder::checkBox(HWND parent, int id, std::string_view caption, Place place)
{
    return create(WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, id, caption, place);
}

HWND FormBuilder::dropDown(DWORD style, HWND parent, int id, Place place, std::span<const std::string_view> items)
{
    Place withList = place;
    // Only the height grows, and only for the combo box's own window; the designed height stays
    // the closed box's.
    withList.height = place.height + kDroppedItems * kItemHeight;
    HWND control = create(WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | style, 0, parent, id, {}, withList);
    // Items are appended in the order of the span. The temporary wide string lives until
    // SendMessageW returns.
    for (const std::string_view item : items)
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideFromUtf8(item).c_str()));
    return control;
}

HWND FormBuilder::radioButton(HWND parent, int id, std::string_view caption, Place place, bool firstOfGroup)
{
    // The first item starts the group that the arrow keys move in, and is the one tab stop.
    const DWORD style = BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0);
    return create(WC_BUTTONW, style, 0, parent, id, caption, place);
}

HWND FormBuilder::groupBox(HWND parent, int id, std::string_view caption, Place place)
{
    // Made after its items: lower in the window's order, it is drawn before them, never over
    // them, and it ends their group.
    return create(WC_BUTTONW, BS_GROUPBOX | WS_GROUP, 0, parent, id, caption, place);
}

HWND FormBuilder::panel(HWND parent, int id, Place place, bool bevelled, std::optional<RgbColour> colour)
{
    // WS_EX_CONTROLPARENT: tabbing goes into the panel's controls as if they were the window's.
    HWND control = create(windowClass(kPanelClass, panelProcedure, WindowClassKind::Control), WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, parent, id, {}, place);
    // From here on panelProcedure reaches this builder, so the builder must outlive the panel's
    // messages.
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (bevelled)
        SetPropW(control, kBevelledProperty, reinterpret_cast<HANDLE>(1));
    if (colour)
        backgrounds_[control] = *colour;
    // Erasing again makes the first paint use the bevel and background just set.
    InvalidateRect(control, nullptr, TRUE);
    return control;
}

void FormBuilder::adopt(HWND control, Place place)
{
    // The whole entry is replaced, which resets font and sizesToCaption. custom keeps rescale()
    // from sending fonts, so only the place changes.
    controls_[control] = Control{GetParent(control), place};
    controls_[control].custom = true;
    placeControl(control);
}

void FormBuilder::setFont(HWND control, const DesignFont& font)
{
    // Recorded so that rescale() recreates this font at the new resolution. TRUE redraws the
    // control with it now.
    controls_[control].font = font;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(font)), TRUE);
    placeControl(control);
}

void FormBuilder::setTextColour(HWND control, RgbColour colour)
{
    textColours_[control] = colour;
    InvalidateRect(control, nullptr, TRUE);
}

void FormBuilder::setToolTip(HWND control, std::string_view text)
{
    std::wstring wide = wideFromUtf8(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // With TTF_IDISHWND, uId is the control's own handle. With TTF_SUBCLASS, the tooltip watches
    // that control's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FormBuilder::setLabelText(HWND label, std::string_view caption)
{
    SetWindowTextW(label, wideFromUtf8(caption).c_str());
    // A label marked sizesToCaption may grow to fit the new caption. Other controls keep their
    // designed size.
    placeControl(label);
}

void FormBuilder::fitFont(HWND control, const DesignFont& font, int width)
{
    // The largest size, from the design's down, at which the caption ends within the width.
    DesignFont fitted = font;
    // Each trial height gets a real font from fontFor and is measured against the width scaled to
    // the same resolution, so the test holds at any dots per inch. Every trial font stays cached
    // until the destructor.
    fitted.pixelHeight = fittingPixelSize(font.pixelHeight, [&](int pixelHeight) {
        DesignFont sized = font;
        sized.pixelHeight = pixelHeight;
        return textWidth(control, fontFor(sized)) <= scaled(width);
    });
    // The fitted height is stored as the control's design font. rescale() scales that height and
    // does not fit the caption again.
    setFont(control, fitted);
}

int FormBuilder::textWidth(HWND control, HFONT font) const
{
    // Measures the control's current caption in the given font. The font is selected only into a
    // borrowed DC and then restored, so the control's own font is untouched.
    const std::wstring text = wideWindowText(control);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return static_cast<int>(extent.cx);
}

HFONT FormBuilder::fontFor(const DesignFont& design)
{
    // The key holds the scaled height, so one design font gives separate entries per resolution:
    // 12 pixels are 12 at 96 dots per inch and 15 at 120. Fonts from an earlier resolution stay
    // cached.
    const auto key = std::make_tuple(std::string(design.family), scaled(design.pixelHeight), design.bold);
    if (const auto found = fonts_.find(key); found != fonts_.end())
        return found->second;
    // A negative height is the characters' own height, as the design measures it. Where the
    // system lacks the family, its font mapper picks a sans-serif face of the same height.
    HFONT font = CreateFontW(-scaled(design.pixelHeight), 0, 0, 0, design.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                             FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             VARIABLE_PITCH | FF_SWISS, wideFromUtf8(design.family).c_str());
    fonts_[key] = font;
    return font;
}

void FormBuilder::placeControl(HWND control)
{
    // Windows this builder did not make or adopt are left where they are.
    const auto found = controls_.find(control);
    if (found == controls_.end())
        return;
    const Control& design = found->second;
    int width = scaled(design.place.width);
    int height = scaled(design.place.height);
    if (design.sizesToCaption) {
        // A label as wide and high as its caption, never below its designed size.
        const std::wstring text = wideWindowText(control);
        HDC dc = GetDC(control);
        // The control's current font, which setFont, fitFont or rescale has set before calling
        // here.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        // Both values are device pixels. A label designed 40 wide at 144 dots per inch is 60, and
        // a 75-pixel caption widens it to 75.
        width = std::max(width, static_cast<int>(extent.cx));
        height = std::max(height, static_cast<int>(extent.cy));
    }
    // The left and top of controls inside a group box already include the box's offset from
    // spotIn().
    SetWindowPos(control, nullptr, scaled(design.place.left), scaled(design.place.top), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(control, nullptr, TRUE);
}

void FormBuilder::rescale(int dpi)
{
    // Non-positive values and an unchanged resolution do nothing, so repeated notices cost no
    // work.
    if (dpi <= 0 || dpi == dpi_)
        return;
    dpi_ = dpi;
    for (auto& [control, design] : controls_) {
        // The font is set before placeControl so that a label's caption is measured in the
        // rescaled font.
        if (!design.custom)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(design.font.value_or(formFont_))),
                         FALSE);
        placeControl(control);
    }
}

void FormBuilder::build(const FormDesign& design, const CustomControlMaker& custom)
{
    // A window whose fill is Parent keeps its default background painting.
    if (const auto colour = colourOf(design.fill))
        setBackground(window_, *colour);
    // The empty name selects the entries that have no container, which are the window's top level.
    makeControls(design, {}, custom);
}

HWND FormBuilder::control(std::string_view name) const
{
    const auto found = named_.find(name);
    return found == named_.end() ? nullptr : found->second;
}

void FormBuilder::makeControls(const FormDesign& design, std::string_view container,
                               const CustomControlMaker& custom)
{
    // The entry in `container` that is the control `name` or holds it.
    const auto entryHolding = [&](std::string_view name) -> const ControlDesign* {
        // Climbs from the named entry through its parents until one sits directly in `container`.
        // A tab stop "ok" in a top-level panel "p" yields "p" at the top level. Names that are
        // unknown or outside `container` yield null.
        for (const ControlDesign* at = design.control(name); at != nullptr; at = design.control(at->parent))
            if (at->parent == container)
                return at;
        return nullptr;
    };
    // A set, so that a container holding several tab stops counts once.
    std::set<const ControlDesign*> reachedByTab;
    for (const std::string_view name : design.tabOrder)
        if (const ControlDesign* entry = entryHolding(name))
            reachedByTab.insert(entry);

    // First pass: the entries that take no tab stop, in design order.
    for (const ControlDesign& control : design.controls)
        if (control.parent == container && !reachedByTab.contains(&control))
            makeControl(design, control, custom);
    for (const std::string_view name : design.tabOrder)
        if (const ControlDesign* entry = entryHolding(name); entry != nullptr && reachedByTab.erase(entry) == 1)
            makeControl(design, *entry, custom);
}

FormBuilder::Spot FormBuilder::spotIn(const FormDesign& design, std::string_view container) const
{
    const ControlDesign* in = design.control(container);
    // Both an unknown name and the empty top-level name place controls on the window at its
    // origin.
    if (in == nullptr)
        return {window_};
    if (in->kind == ControlKind::Panel)
        return {control(in->name)};
    const Spot outer = spotIn(design, in->parent);  // a group box: beside its frame
    // Offsets add up through nested group boxes: a box at 10,20 inside a box at 5,5 puts its
    // controls at 15,25 more.
    return {outer.parent, outer.left + in->place.left, outer.top + in->place.top};
}

void FormBuilder::makeControl(const FormDesign& design, const ControlDesign& control,
                              const CustomControlMaker& custom)
{
    const Spot spot = spotIn(design, control.parent);
    const Place place{spot.left + control.place.left, spot.top + control.place.top, control.place.width,
                      control.place.height};
    // True only for the first RadioButton entry in design order that shares this container,
    // whatever the tab order makes first.
    const auto firstRadioButton = [&] {
        for (const ControlDesign& other : design.controls)
            if (other.parent == control.parent && other.kind == ControlKind::RadioButton)
                return &other == &control;
        return false;
    };
    HWND made = nullptr;
    switch (control.kind) {
    case ControlKind::Label: made = label(spot.parent, control.id, control.text, place); break;
    case ControlKind::Edit: made = edit(spot.parent, control.id, place, control.text); break;
    case ControlKind::Button: made = button(spot.parent, control.id, control.text, place); break;
    case ControlKind::CheckBox: made = checkBox(spot.parent, control.id, control.text, place); break;
    case ControlKind::ComboBox:
        made = dropDown(CBS_DROPDOWN | CBS_AUTOHSCROLL, spot.parent, control.id, place, control.items);
        break;
    case ControlKind::PickList: made = dropDown(CBS_DROPDOWNLIST, spot.parent, control.id, place, control.items); break;
    case ControlKind::RadioButton:
        made = radioButton(spot.parent, control.id, control.text, place, firstRadioButton());
        break;
    case ControlKind::GroupBox:
        // spotIn puts these controls on the group box's native parent, offset by the box's place,
        // so they exist before the frame.
        makeControls(design, control.name, custom);  // its controls first, then its frame
        made = groupBox(spot.parent, control.id, control.text, place);
        break;
    case ControlKind::Panel:
        made = panel(spot.parent, control.id, place, control.bevelled, colourOf(control.fill));
        break;
    case ControlKind::Custom:
        // Without a maker, or when it returns null, nothing is adopted, and named_ records null
        // for the entry.
        if (custom)
            made = custom(control, spot.parent);
        if (made != nullptr)
            adopt(made, place);
        break;
    }
    // Even a failed entry gets a name, so control(name) answers null rather than missing.
    named_[std::string(control.name)] = made;
    if (made == nullptr)
        return;

    if (!design.tabOrder.empty() && control.name == design.tabOrder.front())
        SetWindowLongPtrW(made, GWL_STYLE, GetWindowLongPtrW(made, GWL_STYLE) | WS_GROUP);
    if (control.name == design.defaultButton)
        SendMessageW(made, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
    if (control.checked)
        SendMessageW(made, BM_SETCHECK, BST_CHECKED, 0);
    if (control.selected >= 0)
        SendMessageW(made, CB_SETCURSEL, static_cast<WPARAM>(control.selected), 0);
    // Set after any selection, so a combo box's designed text is what its edit part shows.
    if (control.kind == ControlKind::ComboBox && !control.text.empty())
        SetWindowTextW(made, wideFromUtf8(control.text).c_str());
    // A positive fitWidth fits the design font, or the form font when none is given, instead of
    // only setting it.
    if (control.fitWidth > 0)
        fitFont(made, control.font != nullptr ? *control.font : formFont_, control.fitWidth);
    else if (control.font != nullptr)
        setFont(made, *control.font);
    if (control.textColour)
        setTextColour(made, *control.textColour);
    if (!control.toolTip.empty())
        setToolTip(made, control.toolTip);
    if (!control.enabled)
        EnableWindow(made, FALSE);
    if (!control.visible)
        ShowWindow(made, SW_HIDE);
    if (control.kind == ControlKind::Panel)
        makeControls(design, control.name, custom);
}

HBRUSH FormBuilder::brush(RgbColour colour)
{
    // One brush per colour, reused by every control. A brush returned from WM_CTLCOLOR must stay
    // valid while it is used, so it is deleted only in the destructor.
    const COLORREF key = colourRef(colour);
    if (const auto found = brushes_.find(key); found != brushes_.end())
        return found->second;
    return brushes_[key] = CreateSolidBrush(key);
}

std::optional<LRESULT> FormBuilder::colourMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A panel without a colour of its own shows its parent's.
    auto background = [&](HWND of) -> std::optional<RgbColour> {
        // Walks up native parents, stopping above window_, so the window's own colour is the last
        // one checked. A label on an uncoloured panel therefore gets the window's colour.
        for (HWND at = of; at != nullptr && at != GetParent(window_); at = GetParent(at))
            if (const auto found = backgrounds_.find(at); found != backgrounds_.end())
                return found->second;
        return std::nullopt;
    };
    switch (message) {
    case WM_ERASEBKGND: {
        const auto colour = background(parent);
        if (!colour)
            return std::nullopt;
        RECT area;
        GetClientRect(parent, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, brush(*colour));
        // A non-zero answer tells the system that the background is erased.
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const auto colour = background(parent);
        if (!colour)
            return std::nullopt;
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        // A text colour takes effect only when a background was found; otherwise the message
        // returned early to the default handling.
        if (const auto text = textColours_.find(control); text != textColours_.end())
            SetTextColor(dc, colourRef(text->second));
        SetBkColor(dc, colourRef(*colour));
        // TRANSPARENT draws text without filling its cell; the returned brush paints the control's
        // background.
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(brush(*colour));
    }
    }
    return std::nullopt;
}

}  // namespace platform::win32
