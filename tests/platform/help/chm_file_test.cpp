#include "platform/help/chm_file.h"

#include "platform/help/chm_structure.h"
#include "tests/platform/help/chm_builder.h"
#include "tests/support/legend_name.h"
#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name)
{
    return std::string(HELP_FIXTURE_DIR) + "/" + name;
}

struct TopicCase {
    const char* legend;
    std::string file;
    std::string topic;
};

void PrintTo(const TopicCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

class ChmDefaultTopic : public testing::TestWithParam<TopicCase> {};

TEST_P(ChmDefaultTopic, IsTheFirstReadablePageOfItsSources)
{
    EXPECT_EQ(platform::ChmFile(GetParam().file).defaultTopic(), GetParam().topic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChmDefaultTopic,
    testing::Values(TopicCase{"product help file", SOLVANE_HELP_FILE, "/index.html"},
                    TopicCase{"default topic of the system data", fixture("links.chm"), "/index.html"},
                    TopicCase{"home page of the window type", fixture("window-home.chm"), "/sub/page.html"},
                    TopicCase{"index page before other pages", fixture("index-page.chm"), "/index.html"},
                    TopicCase{"first page otherwise", fixture("first-page.chm"), "/other.htm"}),
    testsupport::LegendName{});

TEST(ChmFile, ReadsObjectsWithoutRegardToCase)
{
    const platform::ChmFile file(fixture("links.chm"));
    EXPECT_EQ(file.title(), "Link Test");

    const auto page = file.read("/SUB/Page.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_NE(page->find("<title>Inner page</title>"), std::string::npos);
    EXPECT_EQ(file.read("sub/page.html"), page);

    const auto picture = file.read("/img/dot.png");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->substr(1, 3), "PNG");
}

TEST(ChmFile, GivesNothingForObjectsItDoesNotHold)
{
    const platform::ChmFile file(fixture("links.chm"));
    for (const char* path : {"/missing.html", "/sub/", "/", "/../../etc/hostname", "/etc/hostname"})
        EXPECT_FALSE(file.read(path).has_value()) << path;
    EXPECT_FALSE(file.contains("/missing.html"));
    EXPECT_TRUE(file.contains("/sub/page.html"));
}

// A folder of its own for the files a case needs.
class ChmOpenFailure : public testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("chm-open-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string openError(const fs::path& path)
    {
        try {
            platform::ChmFile file(path.string());
        } catch (const platform::ChmFileError& error) {
            return error.what();
        }
        return "(opened)";
    }

    fs::path dir;
};

TEST_F(ChmOpenFailure, SaysWhyAndNamesTheFile)
{
    const fs::path missing = dir / "Solvane.chm";
    const fs::path inMissingFolder = dir / "nowhere" / "Solvane.chm";
    const fs::path folder = dir / "folder.chm";
    fs::create_directory(folder);
    const fs::path fifo = dir / "fifo.chm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path text = dir / "text.chm";
    std::ofstream(text) << "<html>not compiled</html>\n";
    const fs::path empty = dir / "empty.chm";
    std::ofstream{empty};

    EXPECT_EQ(openError(missing), "The help file \"" + missing.string() + "\" was not found.");
    EXPECT_EQ(openError(inMissingFolder), "The help file \"" + inMissingFolder.string() + "\" was not found.");
    EXPECT_EQ(openError(folder), "The file \"" + folder.string() + "\" is not a help file.");
    // Opening a fifo must not wait for a writer.
    EXPECT_EQ(openError(fifo), "The file \"" + fifo.string() + "\" is not a help file.");
    EXPECT_EQ(openError("/dev/zero"), "The file \"/dev/zero\" is not a help file.");
    EXPECT_EQ(openError(text), "The file \"" + text.string() + "\" is not a help file, or it is damaged.");
    EXPECT_EQ(openError(empty), "The file \"" + empty.string() + "\" is not a help file, or it is damaged.");
}

TEST_F(ChmOpenFailure, UnreadableFileGivesTheSystemsReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const fs::path locked = dir / "Solvane.chm";
    fs::copy_file(SOLVANE_HELP_FILE, locked);
    fs::permissions(locked, fs::perms::none);
    EXPECT_EQ(openError(locked), "The help file \"" + locked.string() + "\" cannot be read: Permission denied.");
}

TEST_F(ChmOpenFailure, TruncatedFileIsDamaged)
{
    const fs::path cut = dir / "cut.chm";
    {
        std::ifstream whole(SOLVANE_HELP_FILE, std::ios::binary);
        std::string bytes(600, '\0');
        whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(cut, std::ios::binary) << bytes;
    }
    EXPECT_EQ(openError(cut), "The file \"" + cut.string() + "\" is not a help file, or it is damaged.");
}

// A link to the help file is followed, as the user's own link to the installed file must be.
TEST_F(ChmOpenFailure, LinkToAHelpFileOpensTheFileItNames)
{
    const fs::path link = dir / "Solvane.chm";
    fs::create_symlink(SOLVANE_HELP_FILE, link);
    EXPECT_EQ(platform::ChmFile(link.string()).defaultTopic(), "/index.html");
}

// The file is read through the descriptor opened first: a fifo put in its place afterwards is
// never opened, so nothing waits for a writer.
TEST_F(ChmOpenFailure, FileReplacedByAFifoAfterOpeningIsStillReadWhole)
{
    const fs::path path = dir / "Solvane.chm";
    fs::copy_file(SOLVANE_HELP_FILE, path);
    const platform::ChmFile file(path.string());
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(file.defaultTopic(), "/index.html");
    EXPECT_TRUE(file.read("/setup.html").has_value());
}

// Small help files written from scratch: the well-formed one opens, and each damaged one is
// refused before the help file library sees it. Each damage used to make the library divide
// by zero (SIGFPE), walk its directory for good, or read or write past a buffer.
std::string writeFile(const testsupport::TempFolder& folder, const std::string& bytes)
{
    const std::string path = folder.file("crafted.chm");
    testsupport::writeBytes(path, bytes);
    return path;
}

TEST(CraftedChmFile, WellFormedOneOpensAndShowsItsPage)
{
    testsupport::TempFolder folder;
    chm_test::Objects objects;
    objects.add("/index.html", "<html><title>Crafted</title>Hello</html>");
    const platform::ChmFile file(writeFile(folder, chm_test::file({chm_test::leaf(objects.entries)}, objects.data)));
    EXPECT_EQ(file.defaultTopic(), "/index.html");
    EXPECT_EQ(file.read("/index.html"), "<html><title>Crafted</title>Hello</html>");
}

TEST(CraftedChmFile, ObjectOverTheBoundIsNotRead)
{
    testsupport::TempFolder folder;
    chm_test::Objects objects;
    objects.add("/index.html", "<html>Hello</html>");
    objects.entries.push_back({"/big.png", 0, objects.data.size(), platform::ChmFile::kMaxObjectSize + 1});
    const std::string path =
        writeFile(folder, chm_test::file({chm_test::leaf(objects.entries)}, objects.data));
    // The object's bytes are there (zeros), only too many.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(fs::file_size(path) + platform::ChmFile::kMaxObjectSize + 1)), 0);

    const platform::ChmFile file(path);
    EXPECT_TRUE(file.contains("/big.png"));
    EXPECT_FALSE(file.read("/big.png").has_value());
    EXPECT_TRUE(file.read("/index.html").has_value());
}

struct CraftedCase {
    const char* legend;
    std::string bytes;
    const char* fault;
};

void PrintTo(const CraftedCase& c, std::ostream* os)
{
    testsupport::PrintLegend(c, os);
}

std::vector<chm_test::Entry> onePage()
{
    return {{"/#SYSTEM", 0, 0, 0}, {"/index.html", 0, 0, 0}};
}

std::vector<CraftedCase> craftedCases()
{
    using namespace chm_test;
    std::vector<CraftedCase> cases;
    cases.push_back({"directory block smaller than its header", file({leaf(onePage())}, {}, -1, 0, 8),
                     "the directory block size is out of range"});
    cases.push_back({"index block that leads to itself",
                     file({indexBlock({{"/", 0}}), leaf(onePage())}, {}, 0, 1),
                     "the directory's index leads to a block twice"});
    // No page anywhere, so a listing for the first page would go round for good.
    cases.push_back({"chain of leaves in a circle", file({leaf({{"/#SYSTEM", 0, 0, 0}}, 0)}),
                     "the chain of directory blocks runs in a circle"});
    cases.push_back({"chain link outside the directory", file({leaf(onePage(), 7)}),
                     "a directory link leads outside the directory"});
    {
        std::string block = leaf(onePage());
        block[4] = '\xff';  // free space larger than the block
        block[5] = '\xff';
        cases.push_back({"leaf claiming more free space than it has", file({block}),
                         "a directory block claims more free space than it has"});
    }
    {
        std::string block = leaf({});
        // An entry whose name length says 0x7f bytes, at the very end of the used part.
        const std::string entry = "\x7f/index";
        block.replace(0x14, entry.size(), entry);
        block[4] = static_cast<char>((kBlockLength - 0x14 - entry.size()) & 0xff);
        block[5] = static_cast<char>((kBlockLength - 0x14 - entry.size()) >> 8);
        cases.push_back({"entry running past its block", file({block}), "a directory entry runs past its block"});
    }
    cases.push_back({"object without a name", file({leaf({{"", 0, 0, 0}})}), "an object has no name"});
    cases.push_back({"object in an unknown section", file({leaf({{"/index.html", 2, 0, 10}})}),
                     "an object lies in an unknown section"});
    cases.push_back({"compression window of zero", withCompressedSection(controlData(0), resetTable(0x8000, 100)),
                     "the compression parameters are out of range"});
    cases.push_back({"no windows per reset", withCompressedSection(controlData(2, 2, 0), resetTable(0x8000, 100)),
                     "the compression parameters are out of range"});
    cases.push_back({"compressed block size of zero", withCompressedSection(controlData(2), resetTable(0, 100)),
                     "the compressed block size is out of range"});
    cases.push_back({"compressed block longer than the buffer for it",
                     withCompressedSection(controlData(2), resetTable(0x8000, 0x8000 + 6145)),
                     "a compressed block is out of range"});
    cases.push_back({"object beyond the compressed data",
                     [] {
                         Objects objects;
                         objects.add(kControlDataPath, controlData(2))
                             .add(kResetTablePath, resetTable(0x8000, 100))
                             .add(kContentPath, std::string(64, '\0'));
                         objects.entries.push_back({"/index.html", 1, 0x8000 - 5, 10});
                         return file({leaf(objects.entries)}, objects.data);
                     }(),
                     "an object lies beyond the compressed data"});
    return cases;
}

class CraftedChmDamage : public testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedChmDamage, IsFoundBeforeTheLibraryReadsTheFile)
{
    testsupport::TempFolder folder;
    const std::string path = writeFile(folder, GetParam().bytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::chmStructureFault(fd), GetParam().fault);
    ::close(fd);

    try {
        platform::ChmFile file(path);
        ADD_FAILURE() << "opened; default topic " << file.defaultTopic();
    } catch (const platform::ChmFileError& error) {
        EXPECT_EQ(error.what(), "The file \"" + path + "\" is not a help file, or it is damaged.");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CraftedChmDamage, testing::ValuesIn(craftedCases()), testsupport::LegendName{});

}  // namespace
