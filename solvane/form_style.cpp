/*
 * Builds a form font from a family name, with a sans-serif fallback, a pixel height and boldness.
 */
#include "solvane/form_style.h"

namespace solvane {

QFont formFont(const QString& family, int pixelHeight, bool bold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace solvane
