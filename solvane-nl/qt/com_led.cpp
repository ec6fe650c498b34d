/*
 * Draws the data lamp as a round red bulb and lets ComLedState decide when it is lit. Each state
 * change says whether to restart the single-shot hold timer and whether to repaint, and the
 * timer's end feeds back into the state the same way. Both pictures are drawn once per size and
 * pixel ratio and then reused.
 */
#include "solvane-nl/qt/com_led.h"

#include <QPainter>
#include <QRadialGradient>

namespace solvane_nl {

TComLed::TComLed(QWidget* parent) : QWidget(parent)
{
    resize(25, 25);
    setAttribute(Qt::WA_TranslucentBackground);
    hold_.setSingleShot(true);
    hold_.setInterval(HoldTime);
    connect(&hold_, &QTimer::timeout, this, [this] { follow(state_.holdEnded()); });
}

void TComLed::setSignal(bool lit)
{
    follow(state_.setSignal(lit));
}

void TComLed::follow(ComLedState::Change change)
{
    if (change.startHold)
        hold_.start();  // restarts a running one
    if (change.repaint)
        update();
}

void TComLed::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (pictureSize_ != size() || pictureRatio_ != ratio) {
        pictures_[0] = drawPicture(false, size(), ratio);
        pictures_[1] = drawPicture(true, size(), ratio);
        pictureSize_ = size();
        pictureRatio_ = ratio;
    }
    QPainter(this).drawPixmap(0, 0, pictures_[state_.isLit() ? 1 : 0]);
}

QPixmap TComLed::drawPicture(bool lit, QSize size, qreal ratio)
{
    // The pixmap is size times ratio in device pixels, but with its ratio set the painter works in
    // widget units: a 25 x 25 lamp at ratio 2 becomes 50 x 50 pixels drawn with the same
    // coordinates.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // For 25 x 25 the bulb spans 2.5 to 22.5 and the rim, one unit wider on each side, spans 1.5
    // to 23.5. The gradient centre sits a fifth up and left, at 8.5, with a radius of 14.
    const QRectF bulb = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2.5, 2.5, -2.5, -2.5);

    // A sunken rim, then the glass: bright red with a highlight when lit, deep red when dark.
    painter.setPen(QPen(QColor(128, 128, 128), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(bulb.adjusted(-1, -1, 1, 1));

    QRadialGradient glass(bulb.center() - QPointF(bulb.width() / 5, bulb.height() / 5), bulb.width() * 0.7);
    if (lit) {
        glass.setColorAt(0.0, QColor(255, 220, 220));
        glass.setColorAt(0.35, QColor(255, 40, 40));
        glass.setColorAt(1.0, QColor(190, 0, 0));
    } else {
        glass.setColorAt(0.0, QColor(160, 70, 70));
        glass.setColorAt(0.35, QColor(110, 0, 0));
        glass.setColorAt(1.0, QColor(60, 0, 0));
    }
    painter.setPen(QPen(QColor(40, 0, 0), 1.0));
    painter.setBrush(glass);
    painter.drawEllipse(bulb);
    return picture;
}

}  // namespace solvane_nl
