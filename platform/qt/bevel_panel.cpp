/*
 * Paints the frame with two qDrawShadePanel calls on the widget's palette, the second inset one
 * pixel so the two rims sit side by side without overlapping.
 */
#include "platform/qt/bevel_panel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace platform {

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {}

void BevelPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect outer = rect();
    qDrawShadePanel(&painter, outer, palette(), /*sunken=*/true, 1);
    qDrawShadePanel(&painter, outer.adjusted(1, 1, -1, -1), palette(), /*sunken=*/false, 1);
}

}  // namespace platform
