#include "platform/qt/locale_separators.h"

#include <string>

namespace platform {

namespace {

// The literal text between the first two fields of a date or time format, without blanks
// around it. Fields are runs of letters; text in single quotes is literal.
std::string textAfterFirstField(const QString& format)
{
    qsizetype i = 0;
    while (i < format.size() && !format[i].isLetter())
        ++i;
    while (i < format.size() && format[i].isLetter())
        ++i;
    QString separator;
    bool quoted = false;
    for (; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.isLetter())
            break;
        separator += c;
    }
    // Blanks only space the fields ("d MMM yyyy" of the C locale); "yyyy. MM. dd." is
    // separated by its point.
    return separator.trimmed().toStdString();
}

}  // namespace

timesync::DateTimeSeparators separatorsOf(const QLocale& locale)
{
    timesync::DateTimeSeparators separators;
    if (std::string date = textAfterFirstField(locale.dateFormat(QLocale::ShortFormat)); !date.empty())
        separators.date = std::move(date);
    if (std::string time = textAfterFirstField(locale.timeFormat(QLocale::ShortFormat)); !time.empty())
        separators.time = std::move(time);
    if (const QString decimal = locale.decimalPoint(); !decimal.isEmpty())
        separators.decimal = decimal.toStdString();
    return separators;
}

}  // namespace platform
