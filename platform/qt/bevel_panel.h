#pragma once

#include <QWidget>

namespace platform {

// A panel framed by two one-pixel bevels, the outer one lowered and the inner one raised, so
// it sits in the window as a sunken tray with a raised rim. Its background is its parent's
// unless it is given a colour of its own.
class BevelPanel : public QWidget {
public:
    explicit BevelPanel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
