#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/ui/form_design.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QWidget;

namespace platform {

// How both editions' Qt windows build their controls: a whole window from its design
// (platform/ui/form_design.h) by buildForm(), or one control at a time: the design's colours
// and fonts, and labels, boxes and buttons at their designed places (left, top, width,
// height in pixels within the parent) under their design names (the object name). UI thread
// only.

class FormWidgets;

// Makes a control that the design lists as Custom: the window's own widget on `parent`.
// buildForm() names and places it.
using CustomWidgetMaker = std::function<QWidget*(const ControlDesign& design, QWidget* parent)>;

// Makes every control of `design` on `form` (the window, or its client area below a menu
// bar) in the design's order, each under its design name at its place, in its font and
// colour, showing its first text and state; fills `form` and gives it the design's font;
// sets the tab order as designed and the focus on the first tab stop that shows. A group
// box's radio buttons exclude one another; an editable drop-down box keeps what is typed as
// typed (no completion, no new item on Enter); the default button is pressed by Enter.
FormWidgets buildForm(QWidget& form, const FormDesign& design, const CustomWidgetMaker& custom = {});

// The controls that buildForm() made, by their design names.
class FormWidgets {
public:
    // The control of the design's entry `name`; null for none.
    QWidget* operator[](std::string_view name) const;

    // The radio buttons of the group box `name`, numbered by their order in it.
    QButtonGroup* radioButtons(std::string_view name) const;

private:
    friend FormWidgets buildForm(QWidget& form, const FormDesign& design, const CustomWidgetMaker& custom);
    std::map<std::string, QWidget*, std::less<>> widgets_;
    std::map<std::string, QButtonGroup*, std::less<>> radioButtons_;
};

// The design's menu on the bar, each menu and command under its design name.
void buildMenu(QMenuBar& bar, const FormDesign& design);

// The text a control shows (a label's caption, a box's or drop-down box's text) in UTF-8,
// and a new one: a label sizes itself to it, a box shows it from its start.
std::string controlText(const QWidget& control);
void setControlText(QWidget& control, std::string_view text);

QColor qtColour(RgbColour colour);

// The design font at its pixel height. Where the system lacks the family, a sans-serif face
// of about its width stands in: the default sans-serif face of Linux desktops runs wider, and
// the texts would overflow their designed boxes.
QFont qtFont(const DesignFont& font);

// Colours one role of the widget's palette: QPalette::WindowText is a label's caption.
void setColour(QWidget& widget, QPalette::ColorRole role, RgbColour colour);

// Fills the widget's background with the colour.
void fillBackground(QWidget& widget, RgbColour colour);

// A label sizes itself to its caption, as the design's labels do, but never below its
// designed size; adjustSize() after a new caption keeps that floor. Its caption starts at the
// top left of the place.
QLabel* placeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& place);

// A one-line box, showing its text from the start.
QLineEdit* placeEdit(QWidget* parent, const char* name, const QRect& place, const QString& text = {});

QPushButton* placeButton(QWidget* parent, const char* name, const QString& caption, const QRect& place);

// Sets a box's text and shows it from its start, as a box that is written to does, even when
// the text is wider than the box.
void setBoxText(QLineEdit& box, const QString& text);

// `font` at the largest pixel size, from its own down (fittingPixelSize), at which every text
// fits within `width` pixels.
QFont fittedFont(QFont font, const QStringList& texts, int width);

// The behaviour's UTF-8 texts and the toolkit's.
QString fromUtf8(std::string_view text);
std::string toUtf8(const QString& text);

}  // namespace platform
