#include "tests/support/wine_port.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/os/wide_text_windows.h"

namespace testsupport {

namespace {

// Where the script keeps the pipes, as a Windows path (on drive Z:, Wine's view of /).
std::string portsFolder()
{
    const char* folder = std::getenv("SOLVANE_WINE_PORTS");
    return folder ? folder : "";
}

}  // namespace

WinePort& WinePort::of(int number)
{
    static std::map<int, std::unique_ptr<WinePort>> ports;
    auto& port = ports[number];
    if (!port)
        port.reset(new WinePort(number));
    return *port;
}

WinePort::WinePort(int number) : name_("COM" + std::to_string(number))
{
    const std::string folder = portsFolder();
    if (!folder.empty())
        feedPath_ = platform::wideFromUtf8(folder + "\\feed-" + std::to_string(number));
}

WinePort::~WinePort()
{
    if (feed_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(feed_);
}

bool WinePort::mapped() const
{
    // The harness names the folder of the pipes only once it has made them. (Wine tells no
    // attributes of a named pipe of the Linux side, so the pipe itself cannot be asked.)
    return !feedPath_.empty();
}

bool WinePort::write(std::string_view bytes)
{
    if (feed_ == INVALID_HANDLE_VALUE) {
        if (!mapped())
            return false;
        feed_ = ::CreateFileW(feedPath_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (feed_ == INVALID_HANDLE_VALUE)
            return false;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 16));
        if (!::WriteFile(feed_, bytes.data(), piece, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

void WinePort::hangUp()
{
    if (feed_ == INVALID_HANDLE_VALUE) {
        // The writer waits for the pipe's first opener: open it, so that it sees the end.
        if (!mapped())
            return;
        feed_ = ::CreateFileW(feedPath_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    if (feed_ != INVALID_HANDLE_VALUE)
        ::CloseHandle(feed_);
    feed_ = INVALID_HANDLE_VALUE;
    feedPath_.clear();
}

}  // namespace testsupport
