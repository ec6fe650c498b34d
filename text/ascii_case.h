#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Case folding of the 26 ASCII letters only. Port names, settings keys and values, and file
// endings are matched without regard to case this way on every system and in every locale:
// any other byte or UTF-16 code unit (a piece of a UTF-8 sequence, a Latin-1 letter) stays
// as it is.

template <class Char>
constexpr Char lowerAscii(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

template <class Char>
constexpr Char upperAscii(Char c)
{
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

// Whether the two are equal but for the case of ASCII letters.
template <class Char>
constexpr bool equalIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return equalIgnoringAsciiCase<char>(a, b);
}

constexpr bool equalIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    return equalIgnoringAsciiCase<char16_t>(a, b);
}

inline std::string toLowerAscii(std::string_view s)
{
    std::string folded(s);
    for (char& c : folded)
        c = lowerAscii(c);
    return folded;
}

inline std::string toUpperAscii(std::string_view s)
{
    std::string folded(s);
    for (char& c : folded)
        c = upperAscii(c);
    return folded;
}

}  // namespace text
