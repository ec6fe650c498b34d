/*
 * Converts text between UTF-8 and the profile encodings, Windows-1252 and UTF-16, through code
 * points: decodeUtf8At reads UTF-8, appendUtf8 writes it. Any input is accepted: each malformed
 * UTF-8 byte becomes "?" or U+FFFD, lone surrogates become U+FFFD, and characters Windows-1252
 * lacks become "?".
 */
#include "platform/settings/text_codec.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Above 0x10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Windows-1252 bytes 0x80-0x9F; the unassigned ones map to the C1 control of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One character of UTF-8 starting at text[pos]: its code point and its length in bytes, or
// kInvalid and length 1 when the byte there does not start a well-formed character.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

Decoded decodeUtf8At(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80)
        return {lead, 1};

    std::size_t length;
    char32_t codePoint;
    char32_t smallest;
    // The lead's high bits give the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx four; a
    // continuation byte or 0xF8-0xFF as lead is invalid.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return {kInvalid, 1};
    }
    // Only the lead of a cut character is consumed; each remaining byte is then tried as a lead
    // and fails on its own.
    if (pos + length > text.size())
        return {kInvalid, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return {kInvalid, 1};
        // Example: E2 82 AC gives 0x2, then 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The per-length minimum refuses overlong forms: C0 80 decodes to 0 but needs at least 0x80.
    // Surrogates and values past 0x10FFFF have no UTF-8 form.
    if (codePoint < smallest || codePoint > 0x10FFFF || surrogate)
        return {kInvalid, 1};
    return {codePoint, length};
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Bytes 0x00-0x7F and 0xA0-0xFF equal their code points; others are searched in the table, whose
// index plus 0x80 is the byte; anything else becomes "?".
char windows1252ByteOf(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == codePoint)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string utf8FromWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t(byte));
    }
    return out;
}

std::string windows1252FromUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded d = decodeUtf8At(text, pos);
        out += d.codePoint == kInvalid ? '?' : windows1252ByteOf(d.codePoint);
        pos += d.length;
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high then a low surrogate is one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            // A lone half becomes U+FFFD, and the unit after a lone high one is read on its own.
            appendUtf8(out, high || low ? kReplacementCharacter : char32_t(unit));
        }
    }
    return out;
}

std::u16string utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded d = decodeUtf8At(text, pos);
        const char32_t codePoint = d.codePoint == kInvalid ? kReplacementCharacter : d.codePoint;
        // Above 0xFFFF a pair is written: 0x1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D
        // give D83D and low ten bits 0x200 give DE00.
        if (codePoint >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(codePoint);
        }
        pos += d.length;
    }
    return out;
}

}  // namespace platform
