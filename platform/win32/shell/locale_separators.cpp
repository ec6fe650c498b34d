/*
 * Derives the date, time and decimal separators from the user's locale. localeValue reads each
 * format picture with GetLocaleInfoEx. textAfterFirstField skips any literal text, passes the
 * first field's letters, and gathers what lies up to the next field, with quote marks dropped and
 * blanks trimmed. separatorsOf keeps each default of DateTimeSeparators where that result is
 * empty.
 */
#include "platform/win32/shell/locale_separators.h"

#include <cwctype>
#include <string>

#include <windows.h>

#include "platform/os/wide_text_windows.h"

namespace platform::win32 {

namespace {

bool isFieldLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

std::string textAfterFirstField(std::wstring_view picture)
{
    std::size_t i = 0;
    bool quoted = false;
    // Literal text before the first field ("'Day' d") is no separator.
    for (; i < picture.size(); ++i) {
        if (picture[i] == L'\'')
            quoted = !quoted;
        else if (!quoted && isFieldLetter(picture[i]))
            break;
    }
    while (i < picture.size() && isFieldLetter(picture[i]))
        ++i;
    std::wstring separator;
    quoted = false;
    for (; i < picture.size(); ++i) {
        const wchar_t c = picture[i];
        if (c == L'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && isFieldLetter(c))
            break;
        separator += c;
    }
    // Trims spaces, tabs and no-break spaces: "d. MMMM" collects ". " and returns ".".
    const auto first = separator.find_first_not_of(L" \t\u00A0");
    if (first == std::wstring::npos)
        return {};
    const auto last = separator.find_last_not_of(L" \t\u00A0");
    return utf8FromWide(std::wstring_view(separator).substr(first, last - first + 1));
}

std::wstring localeValue(LCTYPE type)
{
    wchar_t value[128];
    // The length counts the terminating null, so a failure (0) and an empty value (1) both give an
    // empty string.
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, value, 128);
    return length > 1 ? std::wstring(value, static_cast<std::size_t>(length - 1)) : std::wstring();
}

}  // namespace

timesync::DateTimeSeparators separatorsOf(std::wstring_view shortDate, std::wstring_view shortTime,
                                          std::wstring_view decimal)
{
    timesync::DateTimeSeparators separators;
    if (std::string date = textAfterFirstField(shortDate); !date.empty())
        separators.date = std::move(date);
    if (std::string time = textAfterFirstField(shortTime); !time.empty())
        separators.time = std::move(time);
    if (!decimal.empty())
        separators.decimal = utf8FromWide(decimal);
    return separators;
}

timesync::DateTimeSeparators userSeparators()
{
    return separatorsOf(localeValue(LOCALE_SSHORTDATE), localeValue(LOCALE_SSHORTTIME), localeValue(LOCALE_SDECIMAL));
}

}  // namespace platform::win32
