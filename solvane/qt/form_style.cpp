#include "solvane/qt/form_style.h"

namespace solvane {

QFont formFont(const QString& family, int pixelHeight, bool bold)
{
    QFont font;
    // Where the design's family is missing, a sans-serif of about its width keeps the texts
    // inside their boxes; the default sans-serif of Linux desktops runs wider.
    font.setFamilies({family, "Liberation Sans", "Arimo", "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace solvane
