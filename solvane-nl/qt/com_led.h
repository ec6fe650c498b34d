#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "solvane-nl/com_led_state.h"

namespace solvane_nl {

// The data lamp as a Qt widget: a red light, 25 x 25 pixels, painted lit or dark as
// ComLedState says, with the hold timer that the state asks for. UI thread only.
class TComLed : public QWidget {
    Q_OBJECT
public:
    static constexpr auto HoldTime = ComLedState::HoldTime;

    explicit TComLed(QWidget* parent = nullptr);

    // The signal the lamp follows.
    void setSignal(bool lit);

    // Whether the lit picture is shown.
    bool isLit() const { return state_.isLit(); }
    // Whether the hold timer is running.
    bool isHolding() const { return hold_.isActive(); }

    QSize sizeHint() const override { return {25, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(ComLedState::Change change);
    static QPixmap drawPicture(bool lit, QSize size, qreal ratio);

    // The dark and the lit picture, drawn once for the lamp's size: the repaints that come
    // with every burst of data are then copies of a few hundred pixels. Drawing the
    // antialiased bulb each time made the raster engine split its fills across worker
    // threads and wait for them, which on a busy machine held up the reading of the line.
    QPixmap pictures_[2];
    QSize pictureSize_;
    qreal pictureRatio_ = 0;

    ComLedState state_;
    QTimer hold_;
};

}  // namespace solvane_nl
