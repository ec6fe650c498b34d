#include "solvane/locale_separators.h"

#include <QLocale>
#include <QString>

namespace solvane {

namespace {

// The first run of characters between two fields of a date or time format ("dd.MM.yyyy"
// gives "."), or the fallback. Quoted text and blanks are not separators.
std::string separatorIn(const QString& format, const char* fallback)
{
    qsizetype i = 0;
    while (i < format.size() && !format[i].isLetter())
        ++i;
    while (i < format.size() && format[i].isLetter())
        ++i;
    QString separator;
    while (i < format.size() && !format[i].isLetter()) {
        if (format[i] == u'\'' || format[i].isSpace())
            return fallback;
        separator += format[i++];
    }
    if (separator.isEmpty() || i >= format.size())
        return fallback;
    return separator.toStdString();
}

}  // namespace

timesync::DateTimeSeparators separatorsOf(const QLocale& locale)
{
    timesync::DateTimeSeparators separators;
    if (locale.language() == QLocale::C)
        return separators;
    separators.date = separatorIn(locale.dateFormat(QLocale::ShortFormat), "/");
    separators.time = separatorIn(locale.timeFormat(QLocale::ShortFormat), ":");
    const QString decimal = locale.decimalPoint();
    if (!decimal.isEmpty())
        separators.decimal = decimal.toStdString();
    return separators;
}

}  // namespace solvane
