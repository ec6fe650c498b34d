#include "platform/help/chm_file.h"

#include "tests/support/legend_name.h"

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

TEST_F(ChmOpenFailure, TruncatedFileOpensButHoldsNoReadablePage)
{
    const fs::path cut = dir / "cut.chm";
    {
        std::ifstream whole(SOLVANE_HELP_FILE, std::ios::binary);
        std::string bytes(600, '\0');
        whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(cut, std::ios::binary) << bytes;
    }
    EXPECT_EQ(platform::ChmFile(cut.string()).defaultTopic(), "");
}

}  // namespace
