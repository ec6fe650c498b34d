#include "solvane-nl/qt/fitted_fonts.h"

#include <QFont>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "platform/qt/form_widgets.h"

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

}  // namespace

void fitBoxFont(const QList<QLineEdit*>& boxes, const QStringList& samples)
{
    if (boxes.isEmpty())
        return;
    int width = textWidth(boxes.front());
    for (const QLineEdit* box : boxes)
        width = std::min(width, textWidth(box));
    const QFont font = platform::fittedFont(boxes.front()->font(), samples, width);
    for (QLineEdit* box : boxes)
        box->setFont(font);
}

}  // namespace solvane_nl
