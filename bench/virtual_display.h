#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/child_process.h"

struct xcb_connection_t;

namespace bench {

// A virtual X display of the benchmark's own (the end-to-end tests' Xvfb on a free display
// number, no window manager), ended with the object, and a connection to it that sees every
// top-level window being mapped. One thread.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& folder);  // throws std::runtime_error
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":<number>".
    const std::string& name() const { return name_; }

    // Forgets the maps seen so far.
    void forgetMaps();

    struct Mapped {
        std::uint32_t window = 0;
        std::int64_t monotonicNs = 0;  // when the benchmark received the map event
    };
    // Waits for a top-level window titled `title` (with or without the application's name
    // after it) to be mapped.
    std::optional<Mapped> waitForMap(const std::string& title, std::chrono::milliseconds timeout);

    // The window's size, without frame (there is no window manager).
    struct Size {
        int width = 0;
        int height = 0;
    };
    std::optional<Size> sizeOf(std::uint32_t window);

    // Gives the window the keyboard focus, and clicks at a point of its client area (xdotool).
    bool focus(std::uint32_t window);
    bool click(std::uint32_t window, int x, int y);

private:
    std::string titleOf(std::uint32_t window);

    testsupport::VirtualDisplay server_;
    std::string name_;
    xcb_connection_t* connection_ = nullptr;
};

}  // namespace bench
