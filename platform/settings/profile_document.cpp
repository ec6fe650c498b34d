/*
 * Keeps the whole file as one buffer of UTF-16 code units whatever its encoding: single-byte files
 * widen each byte to a unit of the same value, so one line scanner serves both. LineWalker cuts
 * the buffer into lines on demand and classify() names each one; indexHeaders() keeps only the
 * start offset of each header line. Lookups try those headers through findSection(), then walk
 * from the chosen header to the next one. setString() splices the buffer and reindexes, since
 * every offset after the splice moves.
 */
#include "platform/settings/profile_document.h"

#include <cstdint>
#include <vector>

#include "platform/settings/text_codec.h"
#include "text/ascii_case.h"

namespace platform {

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

bool isBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\v'; }
bool isLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

std::u16string_view trimBlanks(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names given by the caller lose surrounding spaces only; a tab in them is part of the name.
std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Needs two units so that a lone quote is not both ends: "\"\"" becomes empty, while a value whose
// two ends are different quote characters keeps both.
std::u16string_view withoutOuterQuotes(std::u16string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        return value.substr(1, value.size() - 2);
    return value;
}

// One line of the text: [begin, contentEnd) is what it holds, [contentEnd, end) its line end
// (empty on a last line without one).
struct Line {
    enum class Kind { Blank, Comment, Header, Entry };

    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
    Kind kind;
    std::u16string_view name;   // Header: the section name; Entry with "=": the key
    std::u16string_view value;  // Entry with "=": the value, blanks removed
    bool hasEquals = false;

    bool hasLineEnd() const { return end > contentEnd; }
};

// The views in the result point into `text`, so they are valid only until that buffer is next
// changed.
Line classify(std::u16string_view text, std::size_t begin, std::size_t contentEnd, std::size_t end)
{
    Line line{begin, contentEnd, end, Line::Kind::Blank, {}, {}};
    const std::u16string_view content = trimBlanks(text.substr(begin, contentEnd - begin));
    if (content.empty())
        return line;
    // Tested on the trimmed content, so ";" after leading blanks makes a comment, while a ";"
    // later in an entry stays part of its value.
    if (content.front() == u';') {
        line.kind = Line::Kind::Comment;
    } else if (content.front() == u'[') {
        line.kind = Line::Kind::Header;
        const std::u16string_view inside = content.substr(1);
        // Without "]" find() gives npos and substr keeps the rest; text after "]" is ignored.
        // Example: " [ Com ] x" gives inside " Com ] x", cut at 5 to " Com ", trimmed to "Com".
        line.name = trimBlanks(inside.substr(0, inside.find(u']')));
    } else {
        line.kind = Line::Kind::Entry;
        // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c". A line with no "=" is
        // still an Entry, skipped by find() but taken by setString() as a key line.
        if (const std::size_t equals = content.find(u'='); equals != std::u16string_view::npos) {
            line.hasEquals = true;
            line.name = trimBlanks(content.substr(0, equals));
            line.value = trimBlanks(content.substr(equals + 1));
        }
    }
    return line;
}

// Walks the lines of the text one at a time from a line's start, keeping none of them.
class LineWalker {
public:
    explicit LineWalker(std::u16string_view text, std::size_t from = 0) : text_(text), begin_(from) {}

    // The next line, or nullopt past the text's end.
    std::optional<Line> next()
    {
        if (begin_ >= text_.size())
            return std::nullopt;
        std::size_t contentEnd = begin_;
        while (contentEnd < text_.size() && !isLineBreak(text_[contentEnd]))
            ++contentEnd;
        std::size_t end = contentEnd;
        if (end < text_.size()) {
            // CR LF is one line end of two units; a lone CR or LF is one unit, so LF CR ends the
            // LF line and then an empty line.
            const bool crLf = text_[end] == u'\r' && end + 1 < text_.size() && text_[end + 1] == u'\n';
            end += crLf ? 2 : 1;
        }
        const Line line = classify(text_, begin_, contentEnd, end);
        begin_ = end;
        return line;
    }

private:
    std::u16string_view text_;
    std::size_t begin_;
};

// The header line of the first section of that name, of the header lines that start at
// `headers`.
std::optional<Line> findSection(std::u16string_view text, const std::vector<std::size_t>& headers,
                                std::u16string_view section)
{
    for (const std::size_t begin : headers) {
        const std::optional<Line> line = LineWalker(text, begin).next();
        if (line && line->kind == Line::Kind::Header && text::equalIgnoringAsciiCase(line->name, section))
            return line;
    }
    return std::nullopt;
}

}  // namespace

ProfileDocument::ProfileDocument(std::string_view fileBytes)
{
    const bool utf16 = fileBytes.size() >= 2 && static_cast<std::uint8_t>(fileBytes[0]) == 0xFF
                       && static_cast<std::uint8_t>(fileBytes[1]) == 0xFE;
    if (!utf16) {
        // Each byte becomes a unit of the same value, so offsets match the file byte for byte and
        // bytes() narrows them back unchanged.
        units_.resize(fileBytes.size());
        for (std::size_t i = 0; i < fileBytes.size(); ++i)
            units_[i] = static_cast<std::uint8_t>(fileBytes[i]);
        indexHeaders();
        return;
    }
    encoding_ = ProfileEncoding::Utf16le;
    byteOrderMark_ = true;
    const std::string_view body = fileBytes.substr(2);
    // Units are read low byte first: bytes 41 00 give 0x0041. An odd last byte stays out of the
    // units and is written back after them.
    units_.resize(body.size() / 2);
    for (std::size_t i = 0; i < units_.size(); ++i)
        units_[i] = static_cast<char16_t>(static_cast<std::uint8_t>(body[2 * i])
                                          | (static_cast<std::uint8_t>(body[2 * i + 1]) << 8));
    if (body.size() % 2 != 0)
        strayByte_.assign(1, body.back());
    indexHeaders();
}

void ProfileDocument::indexHeaders()
{
    headers_.clear();
    LineWalker lines(units_);
    while (const std::optional<Line> line = lines.next())
        if (line->kind == Line::Kind::Header)
            headers_.push_back(line->begin);
    headers_.shrink_to_fit();
}

// Brings a UTF-8 argument into the buffer's units so that names compare unit by unit; in a
// single-byte document characters Windows-1252 lacks become "?".
std::u16string ProfileDocument::toUnits(std::string_view text) const
{
    if (encoding_ == ProfileEncoding::Utf16le)
        return utf16FromUtf8(text);
    const std::string bytes = windows1252FromUtf8(text);
    std::u16string units(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        units[i] = static_cast<std::uint8_t>(bytes[i]);
    return units;
}

// Single-byte units all come from bytes, here or through toUnits, so each fits the char it is
// narrowed to.
std::string ProfileDocument::fromUnits(std::u16string_view units) const
{
    if (encoding_ == ProfileEncoding::Utf16le)
        return utf8FromUtf16(units);
    std::string bytes(units.size(), '\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        bytes[i] = static_cast<char>(units[i]);
    return utf8FromWindows1252(bytes);
}

std::optional<std::string> ProfileDocument::find(std::string_view section, std::string_view key) const
{
    const std::optional<Line> header = findSection(units_, headers_, toUnits(trimSpaces(section)));
    if (!header)
        return std::nullopt;
    const std::u16string keyUnits = toUnits(trimSpaces(key));
    LineWalker lines(units_, header->end);
    while (const std::optional<Line> line = lines.next()) {
        // The section ends at the next header of any name, so a later section of the same name is
        // never searched.
        if (line->kind == Line::Kind::Header)
            break;
        if (line->kind != Line::Kind::Entry || !line->hasEquals || !text::equalIgnoringAsciiCase(line->name, keyUnits))
            continue;
        std::u16string_view value = withoutOuterQuotes(line->value);
        // Example: a 2050-unit value is cut to 2047 units, or to 2046 when unit 2047 is a high
        // surrogate.
        if (value.size() > kProfileValueLimit) {
            value = value.substr(0, kProfileValueLimit);
            // Do not keep the first half of a character that the cut splits.
            if (value.back() >= 0xD800 && value.back() <= 0xDBFF)
                value.remove_suffix(1);
        }
        return fromUnits(value);
    }
    return std::nullopt;
}

std::string ProfileDocument::readString(std::string_view section, std::string_view key,
                                        std::string_view fallback) const
{
    if (std::optional<std::string> value = find(section, key))
        return *value;
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    return std::string(fallback);
}

bool ProfileDocument::setString(std::string_view section, std::string_view key, std::string_view value)
{
    section = trimSpaces(section);
    key = trimSpaces(key);
    const auto holdsLineBreak = [](std::string_view text) {
        // The explicit length 3 keeps the NUL in the set; built from the literal alone the view
        // would stop before it.
        return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value))
        return false;
    // Each would make the written line read back otherwise: an "=" moves the split, a leading "["
    // makes a header, a "]" ends the section name early.
    if (key.find('=') != std::string_view::npos || key.starts_with('[') || section.find(']') != std::string_view::npos)
        return false;

    const std::u16string sectionUnits = toUnits(section);
    const std::u16string keyUnits = toUnits(key);
    const std::u16string valueUnits = toUnits(value);

    const std::optional<Line> header = findSection(units_, headers_, sectionUnits);
    if (!header) {
        std::u16string added;
        // An empty buffer after a byte-order mark or stray byte still gets a CR LF first; a
        // document with no bytes starts at the header. Example: "a=1" becomes
        // "a=1\r\n[S]\r\nk=v\r\n".
        const bool fileHasBytes = byteOrderMark_ || !units_.empty() || !strayByte_.empty();
        if (fileHasBytes && (units_.empty() || !isLineBreak(units_.back())))
            added += kLineEnd;
        added += u'[' + sectionUnits + u']' + std::u16string(kLineEnd);
        added += keyUnits + u'=' + valueUnits + std::u16string(kLineEnd);
        units_ += added;
        indexHeaders();
        return true;
    }

    Line anchor = *header;  // the last key line of the section, or its header
    LineWalker lines(units_, header->end);
    while (const std::optional<Line> line = lines.next()) {
        if (line->kind == Line::Kind::Header)
            break;
        if (line->kind != Line::Kind::Entry)
            continue;
        if (line->hasEquals && text::equalIgnoringAsciiCase(line->name, keyUnits)) {
            // The key keeps the spelling it has in the file.
            const std::u16string replacement = std::u16string(line->name) + u'=' + valueUnits + std::u16string(kLineEnd);
            // The replacement was built from line->name, a view into units_, before this splice
            // invalidates it. A last line without a line end gains CR LF here.
            units_.replace(line->begin, line->end - line->begin, replacement);
            indexHeaders();
            return true;
        }
        // Entries without "=" move the anchor too, but comments and blank lines do not, so a new
        // key goes before the section's trailing comments and blanks.
        anchor = *line;
    }

    std::u16string added;
    // The anchor is the text's last line and has no line end; without one the new key would join
    // it.
    if (!anchor.hasLineEnd())
        added += kLineEnd;
    added += keyUnits + u'=' + valueUnits + std::u16string(kLineEnd);
    units_.insert(anchor.end, added);
    indexHeaders();
    return true;
}

std::string ProfileDocument::bytes() const
{
    std::string out;
    if (encoding_ == ProfileEncoding::SingleByte) {
        out.resize(units_.size());
        for (std::size_t i = 0; i < units_.size(); ++i)
            out[i] = static_cast<char>(units_[i]);
        return out;
    }
    // The mark is written again, then each unit low byte first, then the stray byte, so an
    // unedited UTF-16LE file comes back byte for byte.
    out.reserve(2 + units_.size() * 2 + strayByte_.size());
    out += "\xFF\xFE";
    for (const char16_t unit : units_) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    out += strayByte_;
    return out;
}

}  // namespace platform
