/*
 * Turns a form design into Qt widgets. buildForm() creates each control by its kind, on the form
 * or on a control made earlier in the same pass, and records it by name in FormWidgets. It then
 * applies the control's object name, font, colour, tooltip and state, and at the end chains the
 * tab order and sets the focus. A control's parent, and a radio button's group box, must come
 * before it in the design's list. buildMenu() works the same way, each menu before its items, and
 * the remaining helpers convert colours, fonts and UTF-8 texts and place single controls for
 * buildForm() and for callers.
 */
#include "platform/qt/form_widgets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/qt/bevel_panel.h"

namespace platform {

namespace {

// Parent leaves the background unpainted, so the parent's shows through; ButtonFace paints with
// the palette's Button role instead of a fixed colour.
void fill(QWidget& widget, const Fill& fill)
{
    switch (fill.source) {
    case Fill::Source::Parent:
        break;
    case Fill::Source::Colour:
        fillBackground(widget, fill.colour);
        break;
    case Fill::Source::ButtonFace:
        widget.setBackgroundRole(QPalette::Button);
        widget.setAutoFillBackground(true);
        break;
    }
}

QComboBox* dropDown(QWidget* parent, const ControlDesign& design, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setEditable(editable);
    if (editable) {
        // Typed text is the value as typed: Enter does not turn it into a new item, and no
        // completion swaps it for an item that differs in case ("com5" stays, not "COM5").
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
    }
    for (const std::string_view item : design.items)
        box->addItem(fromUtf8(item));
    box->setGeometry(design.place.left, design.place.top, design.place.width, design.place.height);
    // A pick list always takes the designed index, so -1 shows no item; an editable box takes it
    // only when it is 0 or more, and a non-empty design text then replaces the edit text.
    if (design.selected >= 0 || !editable)
        box->setCurrentIndex(design.selected);
    if (editable && !design.text.empty())
        box->setEditText(fromUtf8(design.text));
    return box;
}

}  // namespace

QWidget* FormWidgets::operator[](std::string_view name) const
{
    // The std::less<> comparator lets a string_view be looked up without building a std::string.
    const auto found = widgets_.find(name);
    return found == widgets_.end() ? nullptr : found->second;
}

QButtonGroup* FormWidgets::radioButtons(std::string_view name) const
{
    const auto found = radioButtons_.find(name);
    return found == radioButtons_.end() ? nullptr : found->second;
}

FormWidgets buildForm(QWidget& form, const FormDesign& design, const CustomWidgetMaker& custom)
{
    FormWidgets made;
    form.setFont(qtFont(design.font != nullptr ? *design.font : kFormFont));
    fill(form, design.fill);
    for (const ControlDesign& control : design.controls) {
        // A parent name not yet made gives null here, so parents must precede their children in
        // design.controls.
        QWidget* parent = control.parent.empty() ? &form : made[control.parent];
        const QRect place(control.place.left, control.place.top, control.place.width, control.place.height);
        // An owned copy is needed: the builders take a NUL-terminated name, and the maps key on
        // std::string.
        const std::string name(control.name);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Label: widget = placeLabel(parent, name.c_str(), fromUtf8(control.text), place); break;
        case ControlKind::Edit: widget = placeEdit(parent, name.c_str(), place, fromUtf8(control.text)); break;
        case ControlKind::Button: {
            QPushButton* button = placeButton(parent, name.c_str(), fromUtf8(control.text), place);
            // Only the button whose design name equals defaultButton gets Enter.
            button->setDefault(control.name == design.defaultButton);
            widget = button;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(fromUtf8(control.text), parent);
            box->setGeometry(place);
            box->setChecked(control.checked);
            widget = box;
            break;
        }
        case ControlKind::ComboBox: widget = dropDown(parent, control, true); break;
        case ControlKind::PickList: widget = dropDown(parent, control, false); break;
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(fromUtf8(control.text), parent);
            group->setGeometry(place);
            // The QButtonGroup is a child of its group box and is deleted with it; QButtonGroup is
            // exclusive by default.
            made.radioButtons_[name] = new QButtonGroup(group);
            widget = group;
            break;
        }
        case ControlKind::RadioButton: {
            auto* item = new QRadioButton(fromUtf8(control.text), parent);
            item->setGeometry(place);
            // at() throws std::out_of_range when the radio button's parent is not a group box made
            // earlier.
            QButtonGroup* items = made.radioButtons_.at(std::string(control.parent));
            // The id is the number of buttons already in the group, so the buttons are numbered 0,
            // 1, 2 in design order.
            items->addButton(item, static_cast<int>(items->buttons().size()));
            // Checked after joining the exclusive group, so when two buttons are designed checked,
            // the later one wins.
            item->setChecked(control.checked);
            widget = item;
            break;
        }
        case ControlKind::Panel:
            widget = control.bevelled ? new BevelPanel(parent) : new QWidget(parent);
            widget->setGeometry(place);
            fill(*widget, control.fill);
            break;
        case ControlKind::Custom:
            // With no maker, or a maker that returns null, the control is skipped: it is not
            // recorded and cannot be a tab stop.
            widget = custom ? custom(control, parent) : nullptr;
            if (widget != nullptr)
                widget->setGeometry(place);
            break;
        }
        if (widget == nullptr)
            continue;
        widget->setObjectName(fromUtf8(control.name));
        made.widgets_[name] = widget;
        if (control.font != nullptr)
            widget->setFont(qtFont(*control.font));
        if (control.textColour)
            setColour(*widget, QPalette::WindowText, *control.textColour);
        // Fitting runs after the control's own font is set, so it shrinks from that font;
        // adjustSize() then sizes the label to its final font, never below its designed minimum.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (control.fitWidth > 0)
                label->setFont(fittedFont(label->font(), {label->text()}, control.fitWidth));
            label->adjustSize();
        }
        if (!control.toolTip.empty())
            widget->setToolTip(fromUtf8(control.toolTip));
        if (!control.enabled)
            widget->setEnabled(false);
        if (!control.visible)
            widget->hide();
    }

    // Names in the tab order that were never made (unknown or skipped custom controls) drop out,
    // and their neighbours are chained directly.
    std::vector<QWidget*> stops;
    for (const std::string_view name : design.tabOrder)
        if (QWidget* stop = made[name])
            stops.push_back(stop);
    for (std::size_t index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops[index - 1], stops[index]);
    // isHidden() is used, not isVisible(), because the form is not shown yet and every widget
    // would count as invisible.
    const auto first = std::find_if(stops.begin(), stops.end(),
                                    [](const QWidget* stop) { return !stop->isHidden() && stop->isEnabled(); });
    if (first != stops.end())
        (*first)->setFocus();
    return made;
}

void buildMenu(QMenuBar& bar, const FormDesign& design)
{
    if (!design.menuBar.empty())
        bar.setObjectName(fromUtf8(design.menuBar));
    std::map<std::string_view, QMenu*> menus;
    for (const MenuItemDesign& item : design.menu) {
        // at() throws when a menu item names a parent menu that does not come earlier in
        // design.menu.
        QMenu* in = item.parent.empty() ? nullptr : menus.at(item.parent);
        // An id of 0 marks a menu that holds further items; any other id is a command.
        if (item.id == 0) {
            QMenu* menu = in != nullptr ? in->addMenu(fromUtf8(item.text)) : bar.addMenu(fromUtf8(item.text));
            menu->setObjectName(fromUtf8(item.name));
            menus[item.name] = menu;
        } else {
            QAction* action = in != nullptr ? in->addAction(fromUtf8(item.text)) : bar.addAction(fromUtf8(item.text));
            action->setObjectName(fromUtf8(item.name));
        }
    }
}

// Any other kind of widget gives an empty string.
std::string controlText(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return toUtf8(label->text());
    if (const auto* box = qobject_cast<const QLineEdit*>(&control))
        return toUtf8(box->text());
    if (const auto* box = qobject_cast<const QComboBox*>(&control))
        return toUtf8(box->currentText());
    return {};
}

// Other kinds of widget are left unchanged.
void setControlText(QWidget& control, std::string_view text)
{
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        label->setText(fromUtf8(text));
        label->adjustSize();
    } else if (auto* box = qobject_cast<QLineEdit*>(&control)) {
        setBoxText(*box, fromUtf8(text));
    } else if (auto* box = qobject_cast<QComboBox*>(&control)) {
        box->setEditText(fromUtf8(text));
    }
}

QColor qtColour(RgbColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

QFont qtFont(const DesignFont& design)
{
    QFont font;
    // Microsoft Sans Serif is the outline successor of MS Sans Serif; Liberation Sans and
    // Arimo have Arial's widths, close to both designed faces.
    font.setFamilies({fromUtf8(design.family), "Microsoft Sans Serif", "Liberation Sans", "Arimo",
                      "Arial", "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    // A pixel size keeps the designed height whatever the screen's resolution; a point size would
    // scale with it.
    font.setPixelSize(design.pixelHeight);
    font.setBold(design.bold);
    return font;
}

void setColour(QWidget& widget, QPalette::ColorRole role, RgbColour colour)
{
    // The whole palette is copied and written back, so the widget's other roles keep their
    // colours.
    QPalette palette = widget.palette();
    palette.setColor(role, qtColour(colour));
    widget.setPalette(palette);
}

void fillBackground(QWidget& widget, RgbColour colour)
{
    setColour(widget, QPalette::Window, colour);
    // Without auto-fill a child widget does not paint its Window role, and the colour would not
    // show.
    widget.setAutoFillBackground(true);
}

QLabel* placeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    // The caption starts at the top of its place, as the design's labels draw it, also when
    // the stand-in face is lower than the designed height.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMinimumSize(place.size());  // resizing never goes below it
    label->move(place.topLeft());
    // Grows the label past the minimum when the caption needs more room.
    label->adjustSize();
    return label;
}

QLineEdit* placeEdit(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    setBoxText(*box, text);
    return box;
}

QPushButton* placeButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

void setBoxText(QLineEdit& box, const QString& text)
{
    box.setText(text);
    box.setCursorPosition(0);
}

QFont fittedFont(QFont font, const QStringList& texts, int width)
{
    const int size = fittingPixelSize(font.pixelSize(), [&](int pixelSize) {
        QFont sized = font;
        sized.setPixelSize(pixelSize);
        const QFontMetrics metrics(sized);
        // With an empty text list the check is always true, so the font keeps its own size.
        return std::all_of(texts.begin(), texts.end(),
                           [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; });
    });
    font.setPixelSize(size);
    return font;
}

QString fromUtf8(std::string_view text)
{
    // The length is passed because a string_view need not end with a NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

}  // namespace platform
