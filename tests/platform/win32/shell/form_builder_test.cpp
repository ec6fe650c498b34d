#include "platform/win32/shell/form_builder.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform::win32 {

void PrintTo(const Place& p, std::ostream* os)
{
    *os << p.left << ", " << p.top << ", " << p.width << " x " << p.height;
}

}  // namespace platform::win32

namespace {

using platform::win32::FormBuilder;
using platform::win32::Place;

// A control's place within its parent.
Place placeOf(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

class FormBuilderTest : public testing::Test {
protected:
    FormBuilderTest()
    {
        window = CreateWindowExW(0, L"STATIC", L"form", WS_POPUP, 0, 0, 600, 300, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        builder = std::make_unique<FormBuilder>(window, platform::kFormFont);
    }
    ~FormBuilderTest() override
    {
        DestroyWindow(window);
        builder.reset();
    }

    // A place of the design at the builder's resolution.
    Place scaled(Place p) const
    {
        return {builder->scaled(p.left), builder->scaled(p.top), builder->scaled(p.width), builder->scaled(p.height)};
    }

    HWND window = nullptr;
    std::unique_ptr<FormBuilder> builder;
};

// Controls sit at the design's places, scaled to the screen's resolution, in the panel they
// were put in; a move to a screen of 150 % places them again at one and a half times.
TEST_F(FormBuilderTest, PlacesControlsAtTheDesignsPlacesAndAgainAtANewResolution)
{
    HWND panel = builder->panel(window, 200, {0, 143, 529, 79});
    HWND edit = builder->edit(window, 201, {96, 56, 153, 21});
    HWND button = builder->button(panel, 202, "Open", {15, 8, 75, 25});
    EXPECT_EQ(placeOf(edit), scaled({96, 56, 153, 21}));
    EXPECT_EQ(placeOf(button), scaled({15, 8, 75, 25}));
    EXPECT_EQ(GetParent(button), panel);

    builder->rescale(144);  // halves round up
    EXPECT_EQ(placeOf(edit), (Place{144, 84, 230, 32}));
    EXPECT_EQ(placeOf(button), (Place{23, 12, 113, 38}));
}

// A label grows with a longer caption and shrinks back, never below its designed size.
TEST_F(FormBuilderTest, LabelFitsItsCaptionButNeverShrinksBelowItsDesign)
{
    HWND label = builder->label(window, 200, "GPS time", {96, 83, 44, 13});
    EXPECT_GE(placeOf(label).width, builder->scaled(44));
    builder->setLabelText(label, "GPS time and a much longer caption than the design had room for");
    EXPECT_GT(placeOf(label).width, builder->scaled(200));
    builder->setLabelText(label, "x");
    EXPECT_EQ(placeOf(label), scaled({96, 83, 44, 13}));
}

// Labels are drawn on their window's colour, in their own text colour, also on a panel that
// takes its parent's colour; a window given no colour is left to the system.
TEST_F(FormBuilderTest, LabelsAreDrawnOnTheirWindowsColour)
{
    builder->setBackground(window, platform::clSkyBlue);
    HWND panel = builder->panel(window, 200, {0, 143, 529, 79});
    HWND label = builder->label(panel, 201, "Receive data", {353, 40, 64, 13});
    builder->setTextColour(label, platform::clBlue);

    HDC dc = GetDC(label);
    const auto answer = builder->colourMessage(panel, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                               reinterpret_cast<LPARAM>(label));
    ASSERT_TRUE(answer.has_value());
    LOGBRUSH brush{};
    GetObjectW(reinterpret_cast<HBRUSH>(*answer), sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor, RGB(166, 202, 240));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
    ReleaseDC(label, dc);

    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(builder->colourMessage(other, WM_CTLCOLORSTATIC, 0, 0).has_value());
    DestroyWindow(other);
}

// The design's fonts at their character height, scaled: a negative height asks for it.
TEST_F(FormBuilderTest, FontsHaveTheDesignsCharacterHeightAndWeight)
{
    HWND label = builder->label(window, 200, "GPS time synchronisation", {96, 8, 177, 16});
    builder->setFont(label, platform::kStatusLineFont);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -builder->scaled(13));
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
}

}  // namespace
