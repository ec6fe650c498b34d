#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QWidget>

#include "platform/qt/form_widgets.h"
#include "tests/support/form_layout.h"

namespace testsupport {

// A Qt window of ours as the layout checks read it: each control found under its design name
// below `form` (the window, or its client area), its place within `form`.
inline BuiltWindow builtWindow(const QWidget& form)
{
    return [&form](const platform::ControlDesign& design) {
        const auto* control = form.findChild<const QWidget*>(platform::fromUtf8(design.name));
        if (control == nullptr)
            return BuiltControl{};
        const QPoint at = control->mapTo(&form, QPoint(0, 0));
        std::string text = platform::controlText(*control);
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            text = platform::toUtf8(button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(control))
            text = platform::toUtf8(group->title());
        return BuiltControl{true, {at.x(), at.y(), control->width(), control->height()}, text, !control->isHidden(),
                            control->isEnabled()};
    };
}

}  // namespace testsupport
