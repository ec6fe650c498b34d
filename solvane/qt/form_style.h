#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace solvane {

// The colours the windows are designed in.
inline constexpr QColor clSkyBlue{0xA6, 0xCA, 0xF0};
inline constexpr QColor clRed{0xFF, 0x00, 0x00};
inline constexpr QColor clBlue{0x00, 0x00, 0xFF};

// A font of the windows' design: the family (a sans-serif one takes its place where the
// system lacks it) with a character height in pixels, as the layouts were measured in, so
// the fixed places fit the texts whatever the screen's resolution.
QFont formFont(const QString& family, int pixelHeight, bool bold = false);

}  // namespace solvane
