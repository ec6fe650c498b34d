#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/form_design.h"

// What the layout tests of every front-end check of a window built from its design: that
// each control is where, as large and as the design says, and a few facts that hold of any
// sound layout whatever the design table says, so that a wrong table is caught too.
namespace testsupport {

// One control of a built window, as the test reads it.
struct BuiltControl {
    bool exists = false;
    platform::Place place;  // within the window's client area, in the window's pixels
    std::string text;       // caption, or a box's text
    bool shown = false;     // shown as far as its own state goes (its window may be hidden)
    bool enabled = false;
};

// The built window as the test reads it: the control made for a design entry.
using BuiltWindow = std::function<BuiltControl(const platform::ControlDesign&)>;

// A design place at `dpi`, within the window's client area.
inline platform::Place scaledPlace(const platform::FormDesign& design, const platform::ControlDesign& control, int dpi)
{
    const platform::Place p = design.placeInForm(control);
    const auto scaled = [dpi](int pixels) { return (pixels * dpi + 48) / 96; };
    return {scaled(p.left), scaled(p.top), scaled(p.width), scaled(p.height)};
}

// Expects each control of `design` built as designed at `dpi`: there, at its place (a label
// at least as large, since it grows with its caption; a drop-down box as wide, its height
// being the system's for its font), with its first text, shown and enabled as designed. Off
// 96 dots per inch a place may be a pixel off, each panel's being rounded on its own.
inline void expectBuiltAsDesigned(const platform::FormDesign& design, const BuiltWindow& built, int dpi = 96)
{
    using platform::ControlKind;
    const int rounding = dpi == 96 ? 0 : 1;
    for (const platform::ControlDesign& control : design.controls) {
        SCOPED_TRACE(std::string(control.name));
        const BuiltControl made = built(control);
        ASSERT_TRUE(made.exists);
        const platform::Place want = scaledPlace(design, control, dpi);
        EXPECT_NEAR(made.place.left, want.left, rounding);
        EXPECT_NEAR(made.place.top, want.top, rounding);
        switch (control.kind) {
        case ControlKind::Label:
            EXPECT_GE(made.place.width, want.width - rounding);
            EXPECT_GE(made.place.height, want.height - rounding);
            break;
        case ControlKind::ComboBox:
        case ControlKind::PickList:
            EXPECT_NEAR(made.place.width, want.width, rounding);
            break;
        default:
            EXPECT_NEAR(made.place.width, want.width, rounding);
            EXPECT_NEAR(made.place.height, want.height, rounding);
        }
        const bool hasText = control.kind != ControlKind::Panel && control.kind != ControlKind::Custom;
        if (hasText) {
            const std::string_view text =
                control.selected < 0 ? control.text : control.items[static_cast<std::size_t>(control.selected)];
            EXPECT_EQ(made.text, text);
        }
        EXPECT_EQ(made.shown, control.visible);
        EXPECT_EQ(made.enabled, control.enabled);
    }
}

// Two controls that the design lets overlap.
using Overlap = std::pair<std::string_view, std::string_view>;

// What breaks a sound layout in the built window, one sentence each: two controls that sit
// in the same panel, group box or window and overlap (unless `mayOverlap` names them), and a
// control that shows text or takes input but reaches outside the client area (panels and
// group boxes may run to its edge, their controls may not). `dpi` gives the client area.
inline std::vector<std::string> layoutFaults(const platform::FormDesign& design, const BuiltWindow& built, int dpi = 96,
                                             std::span<const Overlap> mayOverlap = {})
{
    using platform::ControlDesign;
    std::vector<std::string> faults;
    const auto allowed = [&](std::string_view a, std::string_view b) {
        for (const auto& [first, second] : mayOverlap)
            if ((first == a && second == b) || (first == b && second == a))
                return true;
        return false;
    };
    const auto overlap = [](const platform::Place& a, const platform::Place& b) {
        return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
    };
    const int width = (design.clientWidth * dpi + 48) / 96;
    const int height = (design.clientHeight * dpi + 48) / 96;
    for (const ControlDesign& control : design.controls) {
        const platform::Place at = built(control).place;
        if (!platform::holdsControls(control.kind)
            && (at.left < 0 || at.top < 0 || at.right() > width || at.bottom() > height))
            faults.push_back(std::string(control.name) + " reaches outside the client area");
        for (const ControlDesign& other : design.controls) {
            if (&other <= &control || other.parent != control.parent || allowed(control.name, other.name))
                continue;
            if (overlap(at, built(other).place))
                faults.push_back(std::string(control.name) + " and " + std::string(other.name) + " overlap");
        }
    }
    return faults;
}

// The design read as a built window: each control at its designed place, as designed.
inline BuiltWindow asDesigned(const platform::FormDesign& design)
{
    return [&design](const platform::ControlDesign& control) {
        const std::string_view text =
            control.selected < 0 ? control.text : control.items[static_cast<std::size_t>(control.selected)];
        return BuiltControl{true, design.placeInForm(control), std::string(text), control.visible, control.enabled};
    };
}

}  // namespace testsupport
