// The profile-file reader and in-place writer, in memory. The input is a section name, a key
// and a value, each ended by a NUL byte, then the file's bytes (any bytes).
// - Reading any bytes and writing them out again changes nothing.
// - setString refuses exactly what cannot be one key line, and then changes nothing.
// - Otherwise the file changes in one place: at most one old line (the key's own line, or a
//   last line that lacked its line end) gives way to at most three new CR LF lines, and every
//   other line stays byte for byte; the encoding and a stray odd byte stay as they were.
// - The written key reads back with the written value, as reading trims and unquotes it,
//   unless its name cannot be found by design (a ";" makes it a comment; a tab or vertical
//   tab at the edge of a name is trimmed from the file but not from a lookup).
// - Every other key of the file reads as before.
//   (A name with a tab or vertical tab at its edge is read from the file without it, so
//   writing key "\t" sets key "": that key counts as the one written.)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzing/fuzz_check.h"
#include "fuzzing/utf8_check.h"
#include "platform/settings/profile_document.h"
#include "platform/settings/text_codec.h"
#include "text/ascii_case.h"

namespace {

using platform::ProfileDocument;
using platform::ProfileEncoding;

constexpr std::u16string_view kCrLf = u"\r\n";
constexpr std::size_t kMostKeysCompared = 8;

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\v'; }

std::u16string_view trimBlanks(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The file's text as code units: one per byte, or UTF-16LE behind the byte-order mark with an
// odd last byte apart.
struct Text {
    bool utf16 = false;
    std::u16string units;
    std::string strayByte;
};

Text textOf(std::string_view bytes)
{
    Text text;
    text.utf16 = bytes.starts_with("\xFF\xFE");
    if (!text.utf16) {
        for (const char byte : bytes)
            text.units += static_cast<char16_t>(static_cast<std::uint8_t>(byte));
        return text;
    }
    const std::string_view body = bytes.substr(2);
    text.units = fuzzing::unitsOfUtf16le(body);
    if (body.size() % 2 != 0)
        text.strayByte = body.substr(body.size() - 1);
    return text;
}

// UTF-8 to the file's code units and back, as the document converts names and values.
std::u16string encode(std::string_view utf8, bool utf16)
{
    if (utf16)
        return platform::utf16FromUtf8(utf8);
    std::u16string units;
    for (const char byte : platform::windows1252FromUtf8(utf8))
        units += static_cast<char16_t>(static_cast<std::uint8_t>(byte));
    return units;
}

std::string decode(std::u16string_view units, bool utf16)
{
    if (utf16)
        return platform::utf8FromUtf16(units);
    std::string bytes;
    for (const char16_t unit : units)
        bytes += static_cast<char>(unit);
    return platform::utf8FromWindows1252(bytes);
}

// The lines of a text, each with its line end (CR LF, LF or CR; none on a last line).
std::vector<std::u16string_view> linesOf(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", begin);
        if (end == std::u16string_view::npos)
            end = text.size();
        else
            end += text.substr(end).starts_with(kCrLf) ? 2 : 1;
        lines.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

std::u16string_view contentOf(std::u16string_view line)
{
    return line.substr(0, std::min(line.find_first_of(u"\r\n"), line.size()));
}

// A key line's name, when the line is one.
std::optional<std::u16string_view> keyNameOf(std::u16string_view line)
{
    const std::u16string_view content = trimBlanks(contentOf(line));
    const std::size_t equals = content.find(u'=');
    if (content.empty() || content.front() == u';' || content.front() == u'[' || equals == std::u16string_view::npos)
        return std::nullopt;
    return trimBlanks(content.substr(0, equals));
}

std::optional<std::u16string_view> sectionNameOf(std::u16string_view line)
{
    const std::u16string_view content = trimBlanks(contentOf(line));
    if (!content.starts_with(u'['))
        return std::nullopt;
    const std::u16string_view inside = content.substr(1);
    return trimBlanks(inside.substr(0, std::min(inside.find(u']'), inside.size())));
}

// The value a reading gives for a line holding `value`: blanks trimmed, one pair of outer
// quotes removed, cut to the limit without splitting a surrogate pair.
std::string valueRead(std::u16string_view value, bool utf16)
{
    value = trimBlanks(value);
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        value = value.substr(1, value.size() - 2);
    if (value.size() > platform::kProfileValueLimit) {
        value = value.substr(0, platform::kProfileValueLimit);
        if (value.back() >= 0xD800 && value.back() <= 0xDBFF)
            value.remove_suffix(1);
    }
    return decode(value, utf16);
}

struct KeyReading {
    std::u16string section;
    std::u16string key;
    std::string sectionText;
    std::string keyText;
    std::optional<std::string> value;
};

// Up to kMostKeysCompared keys of the file that a lookup can name, with what they read.
std::vector<KeyReading> readKeys(const ProfileDocument& document, const std::vector<std::u16string_view>& lines,
                                 bool utf16)
{
    std::vector<KeyReading> readings;
    std::optional<std::u16string_view> section;
    for (const std::u16string_view line : lines) {
        if (const auto name = sectionNameOf(line)) {
            section = name;
            continue;
        }
        const auto key = keyNameOf(line);
        if (!section || !key)
            continue;
        KeyReading reading{std::u16string(*section), std::u16string(*key), decode(*section, utf16), decode(*key, utf16), {}};
        // A name with a lone surrogate has no UTF-8 spelling to look it up by.
        if (encode(reading.sectionText, utf16) != reading.section || encode(reading.keyText, utf16) != reading.key)
            continue;
        reading.value = document.find(reading.sectionText, reading.keyText);
        readings.push_back(std::move(reading));
        if (readings.size() == kMostKeysCompared)
            break;
    }
    return readings;
}

bool refused(std::string_view section, std::string_view key, std::string_view value)
{
    section = trimSpaces(section);
    key = trimSpaces(key);
    const auto holdsBreak = [](std::string_view text) {
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    return holdsBreak(section) || holdsBreak(key) || holdsBreak(value) || key.find('=') != std::string_view::npos
           || key.starts_with('[') || section.find(']') != std::string_view::npos;
}

// The one place where the two texts differ, as whole lines.
void checkOneChange(const std::vector<std::u16string_view>& before, const std::vector<std::u16string_view>& after,
                    std::u16string_view key, std::u16string_view value)
{
    std::size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    std::size_t sameAtEnd = 0;
    while (same + sameAtEnd < before.size() && same + sameAtEnd < after.size()
           && before[before.size() - 1 - sameAtEnd] == after[after.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const std::size_t gone = before.size() - same - sameAtEnd;
    const std::size_t added = after.size() - same - sameAtEnd;

    FUZZ_CHECK(gone <= 1);
    FUZZ_CHECK(added <= 3);
    if (gone == 0 && added == 0)
        return;  // the value the key had, written again
    std::u16string keyLineEnd = u"=" + std::u16string(value) + std::u16string(kCrLf);
    bool keyLine = false;
    for (std::size_t i = same; i < same + added; ++i) {
        FUZZ_CHECK(after[i].ends_with(kCrLf));
        keyLine = keyLine || after[i].ends_with(keyLineEnd);
    }
    FUZZ_CHECK(keyLine);
    if (gone == 1) {
        const std::u16string_view old = before[same];
        const bool lineEndAdded = contentOf(old) == old && after[same] == std::u16string(old) + std::u16string(kCrLf);
        const auto oldKey = keyNameOf(old);
        const bool replaced = added == 1 && oldKey && text::equalIgnoringAsciiCase(*oldKey, key);
        FUZZ_CHECK(lineEndAdded || replaced);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto takeField = [&input]() {
        const std::size_t end = std::min(input.find('\0'), input.size());
        const std::string_view field = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        return field;
    };
    const std::string_view section = takeField();
    const std::string_view key = takeField();
    const std::string_view value = takeField();
    const std::string_view file = input;

    const ProfileDocument document(file);
    FUZZ_CHECK(document.bytes() == file);
    const Text before = textOf(file);
    FUZZ_CHECK((document.encoding() == ProfileEncoding::Utf16le) == before.utf16);
    const std::vector<std::u16string_view> linesBefore = linesOf(before.units);
    const std::vector<KeyReading> keys = readKeys(document, linesBefore, before.utf16);

    ProfileDocument edited = document;
    const bool written = edited.setString(section, key, value);
    FUZZ_CHECK(written == !refused(section, key, value));
    if (!written) {
        FUZZ_CHECK(edited.bytes() == file);
        return 0;
    }

    const std::string bytesAfter = edited.bytes();
    const ProfileDocument reread(bytesAfter);
    const Text after = textOf(bytesAfter);
    FUZZ_CHECK(reread.encoding() == document.encoding());
    FUZZ_CHECK(after.utf16 == before.utf16 && after.strayByte == before.strayByte);

    const std::u16string sectionUnits = encode(trimSpaces(section), before.utf16);
    const std::u16string keyUnits = encode(trimSpaces(key), before.utf16);
    const std::u16string valueUnits = encode(value, before.utf16);
    checkOneChange(linesBefore, linesOf(after.units), keyUnits, valueUnits);

    const bool findable = trimBlanks(sectionUnits) == sectionUnits && trimBlanks(keyUnits) == keyUnits
                          && !keyUnits.starts_with(u';');
    if (findable)
        FUZZ_CHECK(reread.find(section, key) == valueRead(valueUnits, before.utf16));

    // The written line names the key as reading trims it: a key "\t" is read as key "".
    for (const KeyReading& other : keys) {
        if (text::equalIgnoringAsciiCase(other.section, trimBlanks(sectionUnits))
            && text::equalIgnoringAsciiCase(other.key, trimBlanks(keyUnits)))
            continue;
        FUZZ_CHECK(reread.find(other.sectionText, other.keyText) == other.value);
    }
    return 0;
}
