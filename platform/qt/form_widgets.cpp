#include "platform/qt/form_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace platform {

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
    font.setPixelSize(design.pixelHeight);
    font.setBold(design.bold);
    return font;
}

void setColour(QWidget& widget, QPalette::ColorRole role, RgbColour colour)
{
    QPalette palette = widget.palette();
    palette.setColor(role, qtColour(colour));
    widget.setPalette(palette);
}

void fillBackground(QWidget& widget, RgbColour colour)
{
    setColour(widget, QPalette::Window, colour);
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

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

}  // namespace platform
