#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>

#include "platform/ui/form_design.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {

// How both editions' Qt windows build their controls: the design's colours and fonts, and
// labels, boxes and buttons at their designed places (left, top, width, height in pixels
// within the parent) under their design names (the object name). UI thread only.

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

// The behaviour's UTF-8 texts and the toolkit's.
QString fromUtf8(std::string_view text);
std::string toUtf8(const QString& text);

}  // namespace platform
