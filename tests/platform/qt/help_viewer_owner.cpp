// A stand-in for a program with a Help menu, for the test that a viewer ends with the program
// that started it: starts VIEWER on FILE as the programs do, prints the viewer's process id
// on a line of its own, and runs its event loop until it is ended.
//   help_viewer_owner VIEWER FILE

#include "platform/qt/help_viewer_process.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: help_viewer_owner VIEWER FILE\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    platform::HelpViewerProcess viewer(argv[1]);
    if (const auto error = viewer.showContents(argv[2])) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    std::printf("%d\n", static_cast<int>(*viewer.pid()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
