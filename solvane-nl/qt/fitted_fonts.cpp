#include "solvane-nl/qt/fitted_fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "solvane-nl/font_fitting.h"

namespace solvane_nl {

namespace {

// The width a box has for its text: inside its frame and text margins, less the line edit's
// own margin of two pixels each side and a pixel for the cursor.
int textWidth(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

// `font` at the largest pixel size, from its own down, at which every text fits within
// `width` pixels.
QFont fittedFont(QFont font, const QStringList& texts, int width)
{
    const int size = fittingPixelSize(font.pixelSize(), [&](int pixelSize) {
        QFont sized = font;
        sized.setPixelSize(pixelSize);
        const QFontMetrics metrics(sized);
        return std::all_of(texts.begin(), texts.end(),
                           [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; });
    });
    font.setPixelSize(size);
    return font;
}

}  // namespace

void fitBoxFont(const QList<QLineEdit*>& boxes, const QStringList& samples)
{
    if (boxes.isEmpty())
        return;
    int width = textWidth(boxes.front());
    for (const QLineEdit* box : boxes)
        width = std::min(width, textWidth(box));
    const QFont font = fittedFont(boxes.front()->font(), samples, width);
    for (QLineEdit* box : boxes)
        box->setFont(font);
}

void fitLabelFont(QLabel* label, int width)
{
    label->setFont(fittedFont(label->font(), {label->text()}, width));
    label->resize(label->sizeHint());
}

}  // namespace solvane_nl
