#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace solvane_nl {

// The data lamp: a red light, 25 x 25 pixels, painted lit or dark. It follows a signal (the
// port's received-data signal) that goes lit and dark again within one turn of the event
// loop while data arrives, so a lit picture is held for HoldTime after the signal last lit
// it: the lamp flickers visibly while sentences arrive and goes dark when the line falls
// silent. The hold timer runs only from a lit signal until HoldTime later; a silent line
// keeps no timer going. UI thread only.
class TComLed : public QWidget {
    Q_OBJECT
public:
    static constexpr int HoldTime = 50;  // milliseconds

    explicit TComLed(QWidget* parent = nullptr);

    // The signal the lamp follows.
    void setSignal(bool lit);

    // Whether the lit picture is shown.
    bool isLit() const { return lit_; }
    // Whether the hold timer is running.
    bool isHolding() const { return hold_.isActive(); }

    QSize sizeHint() const override { return {25, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPicture(bool lit);
    static QPixmap drawPicture(bool lit, QSize size, qreal ratio);

    // The dark and the lit picture, drawn once for the lamp's size: the repaints that come
    // with every burst of data are then copies of a few hundred pixels. Drawing the
    // antialiased bulb each time made the raster engine split its fills across worker
    // threads and wait for them, which on a busy machine held up the reading of the line.
    QPixmap pictures_[2];
    QSize pictureSize_;
    qreal pictureRatio_ = 0;

    QTimer hold_;
    bool signal_ = false;
    bool lit_ = false;
};

}  // namespace solvane_nl
