#include "solvane-nl/qt/fitted_fonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace solvane_nl {

namespace {

constexpr int kSmallestPixelSize = 9;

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

}  // namespace

int fittingPixelSize(QFont font, const QStringList& texts, int width, int largest, int smallest)
{
    for (int size = largest; size > smallest; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        if (std::all_of(texts.begin(), texts.end(),
                        [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; }))
            return size;
    }
    return smallest;
}

void fitBoxFont(const QList<QLineEdit*>& boxes, const QStringList& samples)
{
    if (boxes.isEmpty())
        return;
    int width = textWidth(boxes.front());
    for (const QLineEdit* box : boxes)
        width = std::min(width, textWidth(box));
    QFont font = boxes.front()->font();
    font.setPixelSize(fittingPixelSize(font, samples, width, font.pixelSize(), kSmallestPixelSize));
    for (QLineEdit* box : boxes)
        box->setFont(font);
}

void fitLabelFont(QLabel* label, int width)
{
    QFont font = label->font();
    font.setPixelSize(fittingPixelSize(font, {label->text()}, width, font.pixelSize(), kSmallestPixelSize));
    label->setFont(font);
    label->resize(label->sizeHint());
}

}  // namespace solvane_nl
