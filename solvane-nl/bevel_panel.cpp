#include "solvane-nl/bevel_panel.h"

#include <QPainter>

namespace solvane_nl {

namespace {

// One bevel on the rectangle's edges: `topLeft` on the top and left, `bottomRight` on the
// bottom and right.
void drawBevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    drawBevel(painter, outer, shadow, light);                          // lowered
    drawBevel(painter, outer.adjusted(1, 1, -1, -1), light, shadow);  // raised
}

}  // namespace solvane_nl
