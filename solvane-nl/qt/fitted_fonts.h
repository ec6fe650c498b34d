#pragma once

#include <QFont>
#include <QStringList>

class QLabel;
class QLineEdit;

namespace solvane_nl {

// The window's font: 8 points (11 pixels at 96 dots per inch) in the designed face, or where
// that is missing a face of similar width, else the system's sans-serif face.
QFont formFont();

// The largest pixel size, from `largest` down to `smallest`, at which every text fits within
// `width` pixels in `font`; `smallest` when none does.
int fittingPixelSize(QFont font, const QStringList& texts, int width, int largest, int smallest);

// Gives the boxes one font, the box font of the window made as small as needed (down to 9
// pixels) for every sample text to show whole in the narrowest of them: the stand-in faces
// are wider than the designed one, and the designed box sizes stay.
void fitBoxFont(const QList<QLineEdit*>& boxes, const QStringList& samples);

// Makes the label's font as small as needed (down to 9 pixels) for its caption to fit within
// `width` pixels, and sizes the label to its caption.
void fitLabelFont(QLabel* label, int width);

}  // namespace solvane_nl
