/*
 * Checks ProfileDocument's byte-exact editing of settings text. Each case starts from some file
 * bytes, applies setString writes in order and compares the whole result, so any change outside
 * the written key shows up. The table covers new files, sections and keys, where a new key lands,
 * how a changed line is rewritten and which bytes are left alone. Separate tests cover UTF-16
 * files and writes that are refused outright. A randomised check confirms that, whatever the
 * starting text, a written value reads back.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/settings/profile_document.h"
#include "platform/settings/text_codec.h"
#include "tests/support/legend_name.h"
#include "tests/support/utf16le.h"

namespace {

using namespace std::string_literals;
using platform::ProfileDocument;

struct Write {
    std::string section, key, value;
};

// before and after are whole file contents, and writes are applied one after another to the same
// document.
struct EditCase {
    const char* legend;
    std::string before;
    std::vector<Write> writes;
    std::string after;
};

// Hands printing of a case to testsupport::PrintLegend; the test framework finds it by
// argument-dependent lookup because it sits beside EditCase.
void PrintTo(const EditCase& c, std::ostream* os) { testsupport::PrintLegend(c, os); }

class ProfileEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ProfileEdit, ChangesOnlyWhatIsWritten)
{
    const auto& c = GetParam();
    ProfileDocument document(c.before);
    // Each write must be accepted; the first refusal stops the case and names its key.
    for (const Write& w : c.writes)
        ASSERT_TRUE(document.setString(w.section, w.key, w.value)) << w.key;
    EXPECT_EQ(document.bytes(), c.after);
}

// Every line written ends in CR LF whatever the file uses, while untouched lines keep theirs:
// after [A]\rk=1\r the new section reads [B]\r\nk=2\r\n. A last line without line end, or a file
// of only the UTF-8 mark, first gets CR LF. Section and key names are trimmed but values are
// written verbatim. Keys match regardless of case, only the first match changes, and a changed
// line becomes key=value in the file's spelling. In a single-byte file a UTF-8 character becomes
// one byte, or a question mark where the code page has none.
const EditCase kEditCases[] = {
    // New files and sections.
    {"new file", "", {{"App", "key", ""}}, "[App]\r\nkey=\r\n"},
    {"new file of several sections",
     "",
     {{"App1", "key1", "string1"}, {"App1", "key2", "string2"}, {"App1", "key3", "string3"},
      {"App2", "key4", "string4"}, {"App3", "key5", "string5"}},
     "[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=string5\r\n"},
    {"new section without a blank line before it", "[A]\r\nk=1\r\n", {{"B", "k", "2"}}, "[A]\r\nk=1\r\n[B]\r\nk=2\r\n"},
    {"new section after a last line without line end", "[A]\r\nk=1", {{"B", "k", "2"}},
     "[A]\r\nk=1\r\n[B]\r\nk=2\r\n"},
    {"new section after a CR line end", "[A]\rk=1\r", {{"B", "k", "2"}}, "[A]\rk=1\r[B]\r\nk=2\r\n"},
    {"new section in a file of only a UTF-8 mark", "\xEF\xBB\xBF", {{"S", "K", "V"}}, "\xEF\xBB\xBF\r\n[S]\r\nK=V\r\n"},
    {"section names trimmed of spaces", "", {{"  A  ", " k ", " v "}}, "[A]\r\nk= v \r\n"},
    // Existing keys.
    {"changed key keeps its line place", "[S]\r\na=1\r\nb=2\r\nc=3\r\n", {{"S", "b", "9"}}, "[S]\r\na=1\r\nb=9\r\nc=3\r\n"},
    {"changed key keeps the file's spelling", "[s]\r\nTestKey=v\r\n", {{"s", "TESTKEY", "new"}}, "[s]\r\nTestKey=new\r\n"},
    {"changed last line gets a line end", "[S]\r\nK=v", {{"S", "K", "v2"}}, "[S]\r\nK=v2\r\n"},
    {"changed LF line ends in CR LF", "[Test]\nProfileInt=123\nx=1\n", {{"Test", "ProfileInt", "124"}},
     "[Test]\nProfileInt=124\r\nx=1\n"},
    {"changed line loses its blanks", "[S]\r\n  k  =  old  \r\n", {{"S", "k", "new"}}, "[S]\r\nk=new\r\n"},
    {"value written verbatim", "[S]\r\nk=1\r\n", {{"S", "k", "  v  \t"}}, "[S]\r\nk=  v  \t\r\n"},
    {"empty value written as key=", "[S]\r\nk=1\r\n", {{"S", "k", ""}}, "[S]\r\nk=\r\n"},
    {"only the first of two keys changes", "[S]\r\nk=1\r\nk=2\r\n", {{"S", "K", "3"}}, "[S]\r\nk=3\r\nk=2\r\n"},
    // New keys in existing sections.
    {"new keys follow the last key in written order", "[S]\r\nb=x\r\na=x\r\n",
     {{"S", "z", ""}, {"S", "b", ""}, {"S", "y", ""}, {"S", "a", ""}}, "[S]\r\nb=\r\na=\r\nz=\r\ny=\r\n"},
    {"new keys go above comments after the last key", ";c0\r\n[S]\r\n;c1\r\nb=x\r\n;c2\r\na=x\r\n",
     {{"S", "z", ""}, {"S", ";x", ""}, {"S", "y", ""}, {"S", "a", ""}, {"S", "b", ""}},
     ";c0\r\n[S]\r\n;c1\r\nb=\r\n;c2\r\na=\r\nz=\r\ny=\r\n;x=\r\n"},
    {"commented key written twice gives two lines", "[S]\r\n", {{"S", ";key", "v"}, {"S", ";key", "v"}},
     "[S]\r\n;key=v\r\n;key=v\r\n"},
    {"new key goes above blank lines before the next section", "[A]\r\nk=1\r\n\r\n;c\r\n[B]\r\nk=2\r\n",
     {{"A", "n", "3"}}, "[A]\r\nk=1\r\nn=3\r\n\r\n;c\r\n[B]\r\nk=2\r\n"},
    {"new key follows a line without equals", "[s]\r\nname1=val1\r\nname3\r\n", {{"s", "name5", "val5"}},
     "[s]\r\nname1=val1\r\nname3\r\nname5=val5\r\n"},
    {"new key in an empty section follows its header", "[A]\r\n\r\n[B]\r\n", {{"A", "k", "1"}},
     "[A]\r\nk=1\r\n\r\n[B]\r\n"},
    {"new key after a header without line end", "[A]", {{"A", "k", "1"}}, "[A]\r\nk=1\r\n"},
    {"new key after a key without line end", "[S]\rK=v", {{"S", "Z", "1"}}, "[S]\rK=v\r\nZ=1\r\n"},
    {"new key goes into the first of two sections", "[S]\r\na=1\r\n[S]\r\nk=2\r\n", {{"S", "k", "3"}},
     "[S]\r\na=1\r\nk=3\r\n[S]\r\nk=2\r\n"},
    // Bytes the edit does not concern.
    {"NUL bytes before the first section kept", "\0\0\x01junk\0\r\n[section1]\r\nkey0=x\r\n"s,
     {{"section1", "key1", "string1"}}, "\0\0\x01junk\0\r\n[section1]\r\nkey0=x\r\nkey1=string1\r\n"s},
    {"characters the code page lacks become question marks", "", {{"S", "k", "caf\xC3\xA9 \xCE\xA9"}},
     "[S]\r\nk=caf\xE9 ?\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileEdit, testing::ValuesIn(kEditCases), testsupport::LegendName());

// Gives a UTF-16LE file: the FF FE byte-order mark followed by the text converted from UTF-8.
std::string utf16File(const std::string& text) { return "\xFF\xFE"s + testsupport::utf16leFromUtf8(text); }

TEST(ProfileEditUtf16, StaysUtf16AndKeepsEveryOtherByte)
{
    const std::string text = ";\xE2\x82\xAC comment\r\n[S]\n  a = 1  \r\n\r\n[T]\rk=v";
    // The mark makes the document UTF-16LE; the stray byte after the last whole unit must come
    // through the edits untouched.
    ProfileDocument document(utf16File(text) + "\x07");  // odd length: a stray last byte
    ASSERT_EQ(document.encoding(), platform::ProfileEncoding::Utf16le);
    ASSERT_TRUE(document.setString("S", "b", "\xCE\xA9"));
    ASSERT_TRUE(document.setString("T", "k", "w"));
    ASSERT_TRUE(document.setString("U", "n", "\xF0\x9F\x98\x80"));
    // Existing lines keep their LF, CR and blanks. b lands after a, above the blank line before
    // [T]. The last line k=w gains CR LF, and the new section follows at the end, all in UTF-16.
    EXPECT_EQ(document.bytes(),
              utf16File(";\xE2\x82\xAC comment\r\n[S]\n  a = 1  \r\nb=\xCE\xA9\r\n\r\n[T]\rk=w\r\n[U]\r\nn=\xF0\x9F\x98\x80\r\n")
                  + "\x07");
    // The four-byte UTF-8 character, which takes two 16-bit units in the file, must read back
    // unchanged after a fresh parse.
    EXPECT_EQ(ProfileDocument(document.bytes()).readString("U", "n", ""), "\xF0\x9F\x98\x80");
}

TEST(ProfileEditUtf16, MarkOnlyFileCountsAsText)
{
    ProfileDocument document("\xFF\xFE"s);
    ASSERT_TRUE(document.setString("S", "K", "V"));
    // As with the UTF-8 mark alone, a line end is put between the mark and the new header.
    EXPECT_EQ(document.bytes(), utf16File("\r\n[S]\r\nK=V\r\n"));
}

TEST(ProfileEdit, RefusesWhatCannotBeOneKeyLine)
{
    const std::string before = "[S]\r\nk=1\r\n";
    // Each would break the one-line key=value form: a line break or NUL in a value, an equals
    // sign, a leading bracket or a line break in a key, and a closing bracket or a line break in a
    // section name.
    const Write refused[] = {
        {"S", "k", "a\r\n[Evil]\r\nx=1"}, {"S", "k", "a\rb"}, {"S", "k", "a\nb"}, {"S", "k", "a\0b"s},
        {"S", "a=b", "1"}, {"S", "[x", "1"}, {"S", "k\n", "1"}, {"a]b", "k", "1"}, {"S\r\n", "k", "1"},
    };
    for (const Write& w : refused) {
        // A fresh document for each write, so every refusal is checked on its own and must leave
        // the bytes exactly as they were.
        ProfileDocument document(before);
        EXPECT_FALSE(document.setString(w.section, w.key, w.value))
            << testing::PrintToString(w.section) << " " << testing::PrintToString(w.key) << " "
            << testing::PrintToString(w.value);
        EXPECT_EQ(document.bytes(), before);
    }
}

TEST(ProfileEdit, WrittenValueReadsBackFromAnyText)
{
    // Texts made of the characters that give lines their meaning, in random order.
    const std::string alphabet = "[]=; \t\v\r\n\r\nSkSkv\0\xFF\xFE\"'"s;
    // A fixed seed keeps the 3000 texts the same on every run; each text is 0 to 39 characters
    // long.
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 40, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        ProfileDocument document(text);
        ASSERT_TRUE(document.setString("S", "k", "value"));
        ASSERT_TRUE(document.setString("T", "k", "other"));
        // The written bytes are parsed anew, so both values must be found in the text itself.
        const ProfileDocument reread(document.bytes());
        ASSERT_EQ(reread.find("S", "k"), "value") << testing::PrintToString(text);
        ASSERT_EQ(reread.find("T", "k"), "other") << testing::PrintToString(text);
    }
}

}  // namespace
