/*
 * Checks a window's design for what the window bases cannot build and gathers one sentence per
 * fault, in passes over the controls, the tab order and the menu, then the default and cancel
 * buttons. The result is empty for a sound design. Controls and menu entries are found by linear
 * search through the design's spans. "Listed before" is tested by comparing addresses within the
 * same span. A fitted font size is chosen by asking the caller's predicate from large sizes to
 * small.
 */
#include "platform/ui/form_design.h"

#include <algorithm>
#include <map>
#include <set>

namespace platform {

namespace {

std::string quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// The faults of the controls alone: names, numbers, parents, items.
void controlFaults(const FormDesign& design, std::vector<std::string>& faults)
{
    std::set<std::string_view> names;
    std::set<int> ids;
    for (const ControlDesign& control : design.controls) {
        if (control.name.empty())
            faults.push_back("a control has no name");
        else if (!names.insert(control.name).second)
            faults.push_back("the name " + quoted(control.name) + " is given twice");
        // Number 0 is never recorded, so any number of controls may leave it unset.
        if (control.id != 0 && !ids.insert(control.id).second)
            faults.push_back("the number " + std::to_string(control.id) + " of " + quoted(control.name)
                             + " is given twice");
        if (!control.parent.empty()) {
            // Made before the controls in it, so listed before them.
            const ControlDesign* parent = design.control(control.parent);
            // Parent and control lie in the same span, so a parent listed earlier has the lower
            // address; one at or after the control fails.
            if (parent == nullptr || parent >= &control || !holdsControls(parent->kind))
                faults.push_back(quoted(control.name) + " sits in " + quoted(control.parent)
                                 + ", which is no panel or group box listed before it");
            else if (control.kind == ControlKind::RadioButton && parent->kind != ControlKind::GroupBox)
                faults.push_back("the radio button " + quoted(control.name) + " sits in no group box");
        } else if (control.kind == ControlKind::RadioButton) {
            faults.push_back("the radio button " + quoted(control.name) + " sits in no group box");
        }
        // The default -1 (none) passes; selected 2 with two items fails.
        if (control.selected >= static_cast<int>(control.items.size()))
            faults.push_back(quoted(control.name) + " chooses an item it does not have");
    }
}

// The faults of the tab order.
void tabOrderFaults(const FormDesign& design, std::vector<std::string>& faults)
{
    std::map<std::string_view, int> stops;
    for (const std::string_view name : design.tabOrder) {
        const ControlDesign* control = design.control(name);
        if (control == nullptr || !takesFocus(control->kind))
            faults.push_back("the tab order names " + quoted(name) + ", which takes no focus");
        else if (++stops[name] == 2)
            faults.push_back("the tab order names " + quoted(name) + " twice");
    }
    for (const ControlDesign& control : design.controls)
        if (takesFocus(control.kind) && !stops.contains(control.name))
            faults.push_back("the tab order misses " + quoted(control.name));

    // Each container's tab stops follow one another, also those of the containers it holds.
    for (const ControlDesign& container : design.controls) {
        if (!holdsControls(container.kind))
            continue;
        // Walks up from the named control through its parents. It is true when the control, or any
        // panel or group box holding it, sits directly in this container, so nested controls count
        // as inside. Unknown names are not inside.
        const auto inside = [&](std::string_view name) {
            for (const ControlDesign* at = design.control(name); at != nullptr; at = design.control(at->parent))
                if (at->parent == container.name)
                    return true;
            return false;
        };
        const auto first = std::find_if(design.tabOrder.begin(), design.tabOrder.end(), inside);
        // base() of the reverse match points one past the last stop inside. For the order A, X, B,
        // with A and B inside and X not, first is A and last is past B. The check then fails on X.
        const auto last = std::find_if(design.tabOrder.rbegin(), design.tabOrder.rend(), inside).base();
        if (first != design.tabOrder.end() && !std::all_of(first, last, inside))
            faults.push_back("the tab stops in " + quoted(container.name) + " do not follow one another");
    }
}

void menuFaults(const FormDesign& design, std::vector<std::string>& faults)
{
    std::set<int> ids;
    for (const MenuItemDesign& item : design.menu) {
        if (!item.parent.empty()) {
            const auto menu = std::find_if(design.menu.begin(), design.menu.end(),
                                           [&](const MenuItemDesign& other) { return other.name == item.parent; });
            // The parent must be a menu, which has number 0, listed before the entry.
            if (menu == design.menu.end() || menu->id != 0 || &*menu >= &item)
                faults.push_back("the menu entry " + quoted(item.name) + " sits in no menu listed before it");
        }
        // A menu command and a control click reach the window as one kind of message, by number.
        if (item.id != 0 && (!ids.insert(item.id).second || design.control(item.id) != nullptr))
            faults.push_back("the number " + std::to_string(item.id) + " of the menu entry " + quoted(item.name)
                             + " is given twice");
    }
    // Only an empty menu may go without a menu bar.
    if (!design.menu.empty() && design.menuBar.empty())
        faults.push_back("the menu has no menu bar");
}

}  // namespace

std::vector<std::string> designFaults(const FormDesign& design)
{
    std::vector<std::string> faults;
    controlFaults(design, faults);
    tabOrderFaults(design, faults);
    menuFaults(design, faults);
    for (const std::string_view button : {design.defaultButton, design.cancelButton}) {
        // An empty name means the window has no such button and is not checked.
        if (button.empty())
            continue;
        const ControlDesign* control = design.control(button);
        if (control == nullptr || control->kind != ControlKind::Button)
            faults.push_back("the default or cancel button " + quoted(button) + " is no button");
    }
    return faults;
}

int fittingPixelSize(int largest, const std::function<bool(int pixelSize)>& fits)
{
    // With largest 11 and a predicate that holds only at 10, this tries 11, then 10, and returns
    // 10. The predicate is never asked at the smallest size itself, and when largest is 9 or less
    // it is not asked at all.
    for (int size = largest; size > kSmallestFittedPixelSize; --size)
        if (fits(size))
            return size;
    return kSmallestFittedPixelSize;
}

}  // namespace platform
