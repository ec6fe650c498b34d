#pragma once

#include <QWidget>

namespace solvane_nl {

// A panel framed by two one-pixel bevels, a lowered one outside and a raised one inside, so
// that it looks like a raised plate set into the window. It has no caption; its children are
// placed within it as on any widget. Filled with the palette's button colour.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    explicit BevelPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace solvane_nl
