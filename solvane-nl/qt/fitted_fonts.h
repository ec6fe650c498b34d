#pragma once

#include <QStringList>

class QLineEdit;

namespace solvane_nl {

// Gives the boxes one font, the box font of the window made as small as needed (down to 9
// pixels) for every sample text to show whole in the narrowest of them: the stand-in faces
// are wider than the designed one, and the designed box sizes stay.
void fitBoxFont(const QList<QLineEdit*>& boxes, const QStringList& samples);

}  // namespace solvane_nl
