// A window system plugin that someone other than the installer put where the toolkit may be
// told to look, offering the window system "fake" (QT_QPA_PLATFORM="fake;xcb" asks for it
// first). The moment it is loaded, before the toolkit asks anything of it, it leaves a mark
// named after its own path in the folder that SOLVANE_PLUGIN_MARKS names. It gives the
// toolkit no window system, so the toolkit goes on to the next one named.

#include <QObject>
#include <QtPlugin>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

__attribute__((constructor)) void markLoaded()
{
    const char* folder = std::getenv("SOLVANE_PLUGIN_MARKS");
    Dl_info self{};
    if (folder == nullptr || ::dladdr(reinterpret_cast<void*>(&markLoaded), &self) == 0 || self.dli_fname == nullptr)
        return;
    std::string name = self.dli_fname;
    for (char& c : name)
        if (c == '/')
            c = '_';
    const int mark = ::open((std::string(folder) + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (mark >= 0)
        ::close(mark);
}

}  // namespace

class FakePlatformPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                      "fake_platform_plugin.json")
};

#include "fake_platform_plugin.moc"
