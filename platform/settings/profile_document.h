#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How a profile file's bytes are read: a file that begins with the UTF-16LE byte-order mark
// (FF FE) is UTF-16LE, anything else (a UTF-8 mark included) is single-byte Windows-1252.
enum class ProfileEncoding { SingleByte, Utf16le };

// The longest value a reading returns, in UTF-16 code units (characters of a single-byte
// file); longer values are cut, on every system alike.
inline constexpr std::size_t kProfileValueLimit = 2047;

// The text of a profile (INI) file held in memory: read key by key and edited in place.
// Every byte that an edit does not concern is kept exactly, so comments, blank lines, unknown
// sections and keys, their spacing, NUL bytes and a missing final line end all survive a
// write. Names and values are UTF-8 at this interface.
//
// Reading rules: lines end in CR LF, LF or CR; a line whose first non-blank character is "["
// opens the section named up to the first "]" (or the line's end); one whose first non-blank
// is ";" is a comment; any other line is split at its first "=" into key and value. Blanks
// (space, tab, vertical tab) around names and values are ignored; section and key names
// compare without regard to ASCII case; the first section of a name and the first key in it
// count, and lines before the first section belong to none.
//
// The text is read once, when the document is made (and again after each edit), for where
// its section headers are; a lookup then reads only the header lines and its own section's
// lines, and keeps no table of them. Memory: the text, and one number a header line.
//
// A plain value: no OS calls, not shared between threads.
class ProfileDocument {
public:
    // An empty document: what a file that does not exist yet holds; written as single-byte.
    ProfileDocument() = default;

    // The document the file bytes hold. Any bytes are accepted.
    explicit ProfileDocument(std::string_view fileBytes);

    ProfileEncoding encoding() const { return encoding_; }

    // The value of key in section: blanks around it removed, then one outer pair of matching
    // quotes (" or ') removed, then cut to kProfileValueLimit. nullopt when the section or
    // the key is not there; a key written "key=" gives the empty text. Surrounding spaces of
    // the section and key arguments are ignored (spaces only).
    std::optional<std::string> find(std::string_view section, std::string_view key) const;

    // find(), or when nothing is found the fallback with its trailing spaces removed.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // Sets key in section to value, written exactly as given. An existing key keeps its line
    // place and its spelling, the line becoming "key=value" CR LF; a new key goes right after
    // the last key line of the first section of that name; a new section goes at the end of
    // the text, without a blank line before it. Characters the file's encoding cannot hold
    // become "?".
    // Returns false, changing nothing, for what the file could not hold as one key line: a
    // line break or NUL in any of the three, an "=" in the key or a key starting with "[",
    // a "]" in the section.
    bool setString(std::string_view section, std::string_view key, std::string_view value);

    // The file bytes of the document, in its encoding.
    std::string bytes() const;

private:
    std::u16string toUnits(std::string_view text) const;
    std::string fromUnits(std::u16string_view units) const;

    // Notes where each header line starts (a line whose first non-blank character is "[").
    void indexHeaders();

    ProfileEncoding encoding_ = ProfileEncoding::SingleByte;
    // The text as code units: single-byte files one unit per byte (the byte's own value),
    // UTF-16LE files their code units after the byte-order mark.
    std::u16string units_;
    bool byteOrderMark_ = false;
    // A UTF-16LE file of odd length keeps its last byte here, after all text.
    std::string strayByte_;
    // Where each header line of units_ starts, in text order.
    std::vector<std::size_t> headers_;
};

}  // namespace platform
