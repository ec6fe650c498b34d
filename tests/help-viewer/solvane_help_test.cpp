// The real help viewer program, started as the Help menu starts it, with its error output
// (where it also writes its messages) into a file.

#include "platform/qt/help_viewer_process.h"

#include "tests/platform/help/chm_builder.h"
#include "tests/platform/help/fifo_watch.h"
#include "tests/support/pty_event_loop.h"
#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Starts the viewer with its error output into `outputFile`; later requests go to the same
// viewer.
class RealViewer {
public:
    explicit RealViewer(std::string outputFile) : outputFile_(std::move(outputFile))
    {
        testsupport::ensureQtApplication();
        process_.setEndHandler([this](int status, const std::string&) { endStatus_ = status; });
    }

    void show(const std::string& helpFile)
    {
        // The viewer inherits the error output of the moment it starts.
        const int saved = ::dup(2);
        const int output = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ::dup2(output, 2);
        const auto error = process_.showContents(helpFile);
        ::dup2(saved, 2);
        ::close(saved);
        ::close(output);
        ASSERT_EQ(error, std::nullopt);
    }

    std::string output() const
    {
        return std::filesystem::exists(outputFile_) ? testsupport::readBytes(outputFile_) : std::string();
    }

    // The viewer's own messages, one a line (Qt adds notes of its own to the error output).
    std::string messages() const
    {
        std::string lines;
        std::istringstream text(output());
        for (std::string line; std::getline(text, line);)
            if (line.starts_with("solvane-help: "))
                lines += line + '\n';
        return lines;
    }

    bool says(const std::string& text) const { return messages().find(text) != std::string::npos; }

    platform::HelpViewerProcess& process() { return process_; }
    std::optional<int> endStatus() const { return endStatus_; }

private:
    std::string outputFile_;
    platform::HelpViewerProcess process_{SOLVANE_HELP_VIEWER};
    std::optional<int> endStatus_;
};

TEST(SolvaneHelp, FifoAndDamagedFileGetTheViewersMessageAndTheViewerServesTheNextRequest)
{
    testsupport::TempFolder folder;
    const std::string fifo = folder.file("Solvane.chm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A compression window of zero, on which the help file library divides by zero.
    const std::string damaged = folder.file("damaged.chm");
    testsupport::writeBytes(damaged, chm_test::withCompressedSection(chm_test::controlData(0),
                                                                     chm_test::resetTable(0x8000, 100)));
    RealViewer viewer(folder.file("viewer.log"));

    viewer.show(fifo);
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return viewer.says("is not a help file."); })) << viewer.output();
    const pid_t pid = *viewer.process().pid();
    // The message box of the first request is still open: the next ones reach the viewer all
    // the same.
    viewer.show(damaged);
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return viewer.says("is not a help file, or it is damaged."); }))
        << viewer.output();
    viewer.show(SOLVANE_HELP_FILE);
    testsupport::runEventsFor(std::chrono::milliseconds(500));

    EXPECT_EQ(viewer.messages(), "solvane-help: The file \"" + fifo + "\" is not a help file.\n"
                                   + "solvane-help: The file \"" + damaged
                                   + "\" is not a help file, or it is damaged.\n");
    EXPECT_EQ(viewer.process().pid(), pid);
    EXPECT_FALSE(viewer.endStatus().has_value());
}

// A page that names a fifo as its picture, by a path of the file system: the viewer shows the
// page without opening the fifo and goes on serving requests.
TEST(SolvaneHelp, PictureAtAFifoPathIsNotOpenedAndTheViewerServesTheNextRequest)
{
    testsupport::TempFolder folder;
    const std::string fifo = folder.file("picture.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    chm_test::Objects objects;
    objects.add("/index.html", "<html><title>Fifo picture</title><body><p>A picture: <img src=\"" + fifo
                                   + "\"></p></body></html>");
    const std::string helpFile = folder.file("fifo-picture.chm");
    testsupport::writeBytes(helpFile, chm_test::file({chm_test::leaf(objects.entries)}, objects.data));
    const std::string missing = folder.file("missing.chm");
    testsupport::FifoWatch watch(fifo);
    RealViewer viewer(folder.file("viewer.log"));

    viewer.show(helpFile);
    testsupport::runEventsFor(std::chrono::milliseconds(500));  // time to lay the page out
    // The answer to the next request comes only from a viewer that is not stuck in the page.
    viewer.show(missing);
    ASSERT_TRUE(testsupport::runEventsUntil([&] { return viewer.says("was not found."); })) << viewer.output();

    EXPECT_FALSE(watch.opened()) << "the viewer opened the fifo";
    EXPECT_EQ(viewer.messages(), "solvane-help: The help file \"" + missing + "\" was not found.\n");
    EXPECT_FALSE(viewer.endStatus().has_value());
}

}  // namespace
