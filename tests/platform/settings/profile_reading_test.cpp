/*
 * Checks that ProfileDocument finds values in profile text held in memory, and that
 * ProfileSnapshot reads integers and whole files from disk. Each group of cases is a table of rows
 * run through one parameterised test. Each row carries a legend, which PrintLegend and the
 * LegendName generator are given. The lookup rows cover line ends, section and key matching,
 * comments, quotes, encodings and the 2047-character cut. The snapshot tests tell a missing file
 * from an unreadable one and see a change made by writeProfileString at the next read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/settings/profile_document.h"
#include "platform/settings/profile_file.h"
#include "platform/settings/text_codec.h"
#include "tests/support/legend_name.h"
#include "tests/support/temp_folder.h"
#include "tests/support/utf16le.h"

namespace {

using namespace std::string_literals;
using platform::ProfileDocument;

// A file of two sections; its line ends are filled in by each test ("\n" stands for a line
// end here).
const std::string kTwoSections = "[section1]\nname1=val1\nname2=\"val2\"\nname3\nname4=a\n[section2]\n";

// Replaces each '\n' with lineEnd, so "a\nb" with "\r" becomes "a\rb"; every other character is
// copied as it is.
std::string withLineEnds(std::string text, const std::string& lineEnd)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? lineEnd : std::string(1, c);
    return out;
}

// One readString call on kTwoSections and the value it must return.
struct LookupCase {
    const char* legend;
    const char* section;
    const char* key;
    // Passed as readString's third argument; rows with a missing section or key expect it back,
    // trimmed as the rows below show.
    const char* fallback;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter, so a
// failing row is shown by its legend.
void PrintTo(const LookupCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class TwoSectionLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(TwoSectionLookup, ReadsTheSameWithEveryLineEnd)
{
    const auto& c = GetParam();
    // The same row runs with CRLF, CR alone and LF alone, so a reading that splits lines on one
    // kind only fails here.
    for (const std::string lineEnd : {"\r\n", "\r", "\n"}) {
        const ProfileDocument document(withLineEnds(kTwoSections, lineEnd));
        EXPECT_EQ(document.readString(c.section, c.key, c.fallback), c.expected)
            << "line end " << testing::PrintToString(lineEnd);
    }
}

// The rows with an empty section ask for a section that kTwoSections lacks, so they test only how
// the fallback is trimmed: trailing spaces go, while leading blanks and a trailing tab stay.
// Spaces around section and key are ignored, but a leading tab is kept as part of the section
// name, so that lookup misses.
const LookupCase kTwoSectionCases[] = {
    {"plain value", "section1", "name1", "default", "val1"},
    {"key without regard to case", "section1", "NaMe1", "default", "val1"},
    {"section without regard to case", "SECTION1", "name1", "default", "val1"},
    {"outer quotes removed", "section1", "name2", "default", "val2"},
    {"missing key gives fallback", "section1", "notakey", "default", "default"},
    {"missing section gives fallback", "notasection", "name1", "default", "default"},
    {"empty key name is missing", "section1", "", "default", "default"},
    {"fallback loses trailing spaces", "", "name1", "default  ", "default"},
    {"fallback keeps inner spaces", "", "name1", "one two  ", "one two"},
    {"fallback keeps leading spaces and tabs", "", "name1", " a\t", " a\t"},
    {"line without equals is no key", "section1", "name3", "default", "default"},
    {"empty fallback", "section2", "DoesntExist", "", ""},
    {"spaces around arguments ignored", "  section1 ", " name1  ", "default", "val1"},
    {"tab in argument is part of the name", "\tsection1", "name1", "default", "default"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwoSectionLookup, testing::ValuesIn(kTwoSectionCases), testsupport::LegendName());

// A whole file, a section and key, and the value readString returns for them.
struct FileCase {
    const char* legend;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;  // with fallback "default"
};

void PrintTo(const FileCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class ProfileLookup : public testing::TestWithParam<FileCase> {};

TEST_P(ProfileLookup, FindsTheValue)
{
    const auto& c = GetParam();
    // Each row builds its own document; rows expecting "default" mean the key was not found.
    EXPECT_EQ(ProfileDocument(c.file).readString(c.section, c.key, "default"), c.expected);
}

// A key before any section, an empty [] section, a key line starting with '=' under [s], and an
// empty [t] at the end.
const std::string kNamelessParts = "\r\nkey=val_no_section\r\n[]\r\nkey=val_e_section\r\n[s]\r\n=val_no_key\r\n[t]\r\n";

// A lookup stops at the end of the first matching section: the K under a second [S] is not found,
// nor is a k under [B] when [A] is asked for. A UTF-8 mark stays in the first line, so that header
// is not found while later headers still are. In the UTF-16LE cut rows the limit counts code
// units: 2046 letters plus a one-unit character make 2047 and the '!' is cut, while a two-unit
// character would make 2048 and is dropped whole.
const FileCase kFileCases[] = {
    // Sections and the lines before them.
    {"empty section name is the [] header", kNamelessParts, "", "key", "val_e_section"},
    {"empty key name is a line starting with =", kNamelessParts, "s", "", "val_no_key"},
    {"lines before the first section belong to none", "k=top\r\n[s]\r\n", "", "k", "default"},
    {"blanks inside brackets ignored", "[ section1 ]\r\nk=v\r\n", "section1", "k", "v"},
    {"indented header", "  \t[S]\r\nk=v\r\n", "S", "k", "v"},
    {"header without closing bracket", "[S   \r\nk=v\r\n", "S", "k", "v"},
    {"text after the bracket is no key", "[S]K=v\r\n", "S", "K", "default"},
    {"name ends at the first bracket", "[S]x]\r\nk=v\r\n", "S", "k", "v"},
    {"bracket inside the name kept", "[[sec]\r\nk=v\r\n", "[sec", "k", "v"},
    {"first of two sections counts", "[S]\r\n[S]\r\nK=v\r\n", "S", "K", "default"},
    {"first of two keys counts", "[S]\r\nK=1\r\nk=2\r\n", "S", "K", "1"},
    {"key of the next section not found", "[A]\r\n[B]\r\nk=v\r\n", "A", "k", "default"},
    {"NUL bytes before the first section", "\0\0junk\0\r\n[section1]\r\nkey1=v\r\n"s, "section1", "key1", "v"},
    {"mixed line ends", "[S]\n\rk=v\r\r\nj=w", "S", "j", "w"},
    // Comments: only at the start of a line.
    {"comment line is no key", "[S]\r\n;k=v\r\n", "S", ";k", "default"},
    {"indented comment", "[S]\r\n \t;k=v\r\n", "S", ";k", "default"},
    {"semicolon inside a key", "[S]\r\na;b=1\r\n", "S", "a;b", "1"},
    {"no comments after a value", "[S]\r\nk=9600 ;baud\r\n", "S", "k", "9600 ;baud"},
    {"value may start with a semicolon", "[S]\r\nk=;x\r\n", "S", "k", ";x"},
    {"hash is no comment", "[S]\r\n#k=v\r\n", "S", "#k", "v"},
    // Values.
    {"blanks around key and value removed", "[S]\r\n \tk \v= \t v w \v\r\n", "S", "k", "v w"},
    {"value split at the first equals", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
    {"present empty value is empty", "[S]\r\nk=\r\n", "S", "k", ""},
    {"blank value is empty", "[S]\r\nk=  \t\r\n", "S", "k", ""},
    {"value keeps its case", "[S]\r\nk=MiXeD\r\n", "S", "K", "MiXeD"},
    {"quoted blanks kept", "[S]\r\nk=  \"  v  \"  \r\n", "S", "k", "  v  "},
    {"double quotes inside single", "[S]\r\nk='\"v\"'\r\n", "S", "k", "\"v\""},
    {"unmatched quotes kept", "[S]\r\nk=\"v'\r\n", "S", "k", "\"v'"},
    {"only the outer pair counts", "[S]\r\nk='\"v'\"\r\n", "S", "k", "'\"v'\""},
    {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "\""},
    {"quoted empty value", "[S]\r\nk=\"\"\r\n", "S", "k", ""},
    // Encodings.
    {"single-byte text is Windows-1252", "[S]\r\nk=caf\xE9 \x80\r\n", "S", "k", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"UTF-8 mark is part of the first line", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "default"},
    {"UTF-8 mark leaves later sections alone", "\xEF\xBB\xBF[S]\r\n[T]\r\nk=v\r\n", "T", "k", "v"},
    {"UTF-16 big-endian mark is single-byte text", "\xFE\xFF\0[\0S\0]"s, "S", "k", "default"},
    {"UTF-16LE file", "\xFF\xFE"s + testsupport::utf16leFromUtf8("[S]\r\nk=\xE2\x82\xAC\xF0\x9F\x98\x80\r\n"), "S", "k",
     "\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"UTF-16LE file of odd length", "\xFF\xFE"s + testsupport::utf16leFromUtf8("[S]\r\nk=v\r\n") + "\x01", "S", "k", "v"},
    // Length: values are cut at 2047 characters.
    {"2047 characters whole", "[S]\r\nk=" + std::string(2047, 'a'), "S", "k", std::string(2047, 'a')},
    {"2048 characters cut", "[S]\r\nk=" + std::string(2048, 'a'), "S", "k", std::string(2047, 'a')},
    {"cut after the quotes are removed", "[S]\r\nk=\"" + std::string(2048, 'a') + "\"", "S", "k",
     std::string(2047, 'a')},
    {"UTF-16LE cut counts code units", "\xFF\xFE"s + testsupport::utf16leFromUtf8("[S]\r\nk=" + std::string(2046, 'a') + "\xE2\x82\xAC!"),
     "S", "k", std::string(2046, 'a') + "\xE2\x82\xAC"},
    {"cut never splits a surrogate pair", "\xFF\xFE"s + testsupport::utf16leFromUtf8("[S]\r\nk=" + std::string(2046, 'a') + "\xF0\x9F\x98\x80"),
     "S", "k", std::string(2046, 'a')},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileLookup, testing::ValuesIn(kFileCases), testsupport::LegendName());

// One line written under [Baud] and the integer readInteger returns for the key Baud.
struct IntegerCase {
    const char* legend;
    std::string line;  // the line under [Baud]
    // Rows expecting 4800 mean the text was rejected, since 4800 is the fallback the test passes.
    std::int32_t expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class ProfileInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileInteger, ReadsThroughTheIntegerReading)
{
    const auto& c = GetParam();
    // readInteger is called on a ProfileSnapshot, which is read from a path, so each row writes a
    // real file in a temporary folder.
    testsupport::TempFolder folder;
    const std::string path = folder.file("a.ini");
    testsupport::writeBytes(path, "[Baud]\r\n" + c.line + "\r\n");
    EXPECT_EQ(platform::ProfileSnapshot::read(path).readInteger("Baud", "Baud", 4800), c.expected);
}

// Hexadecimal may be marked by 0x, 0X, $ or x, and a sign may come before the mark. Trailing text,
// a comment after the number included, makes the whole value fall back. 2147483648 is one past the
// largest int32 and is rejected as decimal, while $FFFFFFFF is read as -1.
const IntegerCase kIntegerCases[] = {
    {"decimal", "Baud=9600", 9600},
    {"0x hexadecimal", "Baud=0x2580", 9600},
    {"0X hexadecimal", "Baud=0X2580", 9600},
    {"dollar hexadecimal", "Baud=$2580", 9600},
    {"x hexadecimal", "Baud=x2580", 9600},
    {"quoted number", "Baud=\"9600\"", 9600},
    {"blanks around", "Baud= \t9600 ", 9600},
    {"0x alone", "Baud=0x", 4800},
    {"negative 0x", "Baud=-0x10", -16},
    {"trailing comment", "Baud=9600 ;baud", 4800},
    {"letters", "Baud=abc", 4800},
    {"digits then letters", "Baud=42abc", 4800},
    {"empty value", "Baud=", 4800},
    {"missing key", "Speed=9600", 4800},
    {"overflow", "Baud=2147483648", 4800},
    {"all ones hexadecimal", "Baud=$FFFFFFFF", -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileInteger, testing::ValuesIn(kIntegerCases), testsupport::LegendName());

// A path that does not exist, whose folder does not exist or whose folder is a plain file counts
// as Missing, as does the empty name; a directory or a pipe counts as Unreadable. Either way
// readString gives the fallback.
TEST(ProfileSnapshot, TellsMissingFromUnreadable)
{
    testsupport::TempFolder folder;
    testsupport::writeBytes(folder.file("plain"), "x");
    std::filesystem::create_directory(folder.file("folder.ini"));
#ifndef _WIN32
    ::mkfifo(folder.file("pipe.ini").c_str(), 0644);
#endif

    struct Row {
        const char* legend;
        std::string path;
        platform::ProfileState state;
    } rows[] = {
        {"no such file", folder.file("none.ini"), platform::ProfileState::Missing},
        {"no such folder", folder.file("none/a.ini"), platform::ProfileState::Missing},
        {"folder is a file", folder.file("plain/a.ini"), platform::ProfileState::Missing},
        {"empty name", "", platform::ProfileState::Missing},
        {"a directory", folder.file("folder.ini"), platform::ProfileState::Unreadable},
#ifndef _WIN32
        {"a pipe, read without waiting", folder.file("pipe.ini"), platform::ProfileState::Unreadable},
#endif
    };
    // Each row is checked with EXPECT rather than ASSERT, so one failing row does not hide the
    // rest.
    for (const Row& row : rows) {
        const auto snapshot = platform::ProfileSnapshot::read(row.path);
        EXPECT_EQ(snapshot.state(), row.state) << row.legend;
        EXPECT_EQ(snapshot.readString("S", "k", "default"), "default") << row.legend;
    }
}

// Each ProfileSnapshot::read reads the file again, so a value written between two reads is seen by
// the second.
TEST(ProfileSnapshot, ReadsTheFileAfreshEachTime)
{
    testsupport::TempFolder folder;
    const std::string path = folder.file("a.ini");
    testsupport::writeBytes(path, "[Test]\nProfileInt=123\n");
    EXPECT_EQ(platform::ProfileSnapshot::read(path).readInteger("Test", "ProfileInt", 0), 123);
    ASSERT_FALSE(platform::writeProfileString(path, "Test", "ProfileInt", "124"));
    EXPECT_EQ(platform::ProfileSnapshot::read(path).readInteger("Test", "ProfileInt", 0), 124);
    // The header line keeps its '\n', while the rewritten line ends in "\r\n".
    EXPECT_EQ(testsupport::readBytes(path), "[Test]\nProfileInt=124\r\n");
}

}  // namespace
