// solvane-help: shows a help file (.chm) in a window of its own process.
//
//   solvane-help FILE
//
// solvane's Help menu starts it with the help file as its one argument and its standard input
// on a socket: every further request is a help file path and a NUL on that socket, and the
// viewer ends when the socket closes (solvane ended, or ended it); the kernel ends it too when
// solvane ends, should it be too busy to notice. Started from a terminal, it ends when its
// window closes.
//
// A help file is outside input read by a library that trusts it, so this process bounds
// itself: no core files, a cap on its address space, and a CPU-time budget for every read of
// the file (see ChmFile). A file that breaks the library costs this process, not the program
// that asked for help.

#include "help-viewer/owner_requests.h"
#include "platform/help/help_viewer.h"
#include "platform/qt/help_viewer_process.h"
#include "platform/qt/message_box.h"

#include <QApplication>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The address space the viewer may use: Qt, the window and the largest object of a help file
// fit many times over; a damaged file that makes the library or an image decoder ask for
// more fails its allocation instead of taking the machine's memory. AddressSanitizer builds
// reserve terabytes of shadow memory up front, so they go without this cap.
constexpr rlim_t kAddressSpaceLimit = rlim_t{2} << 30;

void limitResources()
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit addressSpace{kAddressSpaceLimit, kAddressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &addressSpace);
#endif
}

// Whether standard input is the socket (or a pipe) of a program that owns this viewer.
bool startedByOwner()
{
    struct stat info {};
    return ::fstat(0, &info) == 0 && (S_ISSOCK(info.st_mode) || S_ISFIFO(info.st_mode));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\nShows the help file FILE (.chm).\n", argc > 0 ? argv[0] : "solvane-help");
        return 2;
    }
    limitResources();
    const std::string firstFile = argv[1];

    // Qt gets no command line: the one argument is a file name, whatever it looks like.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(platform::helpViewerCaption));

    // Messages go to the user as message boxes, and to the error output for whoever started
    // the viewer.
    platform::HelpViewer viewer(nullptr, [](const platform::MessageBoxRequest& message) {
        std::fprintf(stderr, "solvane-help: %s\n", message.text.c_str());
        std::fflush(stderr);
        platform::showModalMessageBox(message);
    });

    std::unique_ptr<help_viewer::OwnerRequests> owner;
    if (startedByOwner()) {
        QApplication::setQuitOnLastWindowClosed(false);
        owner = std::make_unique<help_viewer::OwnerRequests>(
            0, [&viewer](const std::string& helpFile) { viewer.showContents(helpFile); }, [] { QApplication::quit(); });
    }
    if (!viewer.showContents(firstFile) && !owner)
        return 1;
    return QApplication::exec();
}
