/*
 * Starts a private Xvfb through the server member and opens an XCB connection that asks the root
 * window for substructure notifications, so that each top-level window mapped on the display
 * arrives as a MapNotify event. waitForMap drains those events and matches each map against a
 * title, stamping it with the time it was received. forgetMaps throws away events already queued,
 * so a later wait sees only maps made after it. Focus and clicks go through xdotool processes
 * pointed at the display by name.
 */
#include "bench/virtual_display.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "bench/stats.h"

namespace bench {

namespace {

constexpr std::chrono::seconds kXdotoolTimeout{20};

// An interned atom, or XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // only_if_exists is 0, so the atom is created if the server lacks it, and a failed request
    // yields XCB_ATOM_NONE.
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                        nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Whether a window's title is `title`, alone or with the application's name that the
// toolkit appends ("Solvane — TComPort ver. 2.10 example").
bool titled(const std::string& windowTitle, const std::string& title)
{
    // The space in the prefix stops "Clock" from matching "Clocks" while still matching "Clock —
    // app".
    return windowTitle == title || windowTitle.starts_with(title + " ");
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& folder) : server_(folder), name_(server_.name())
{
    // An empty name is how the server member reports that Xvfb did not come up.
    if (name_.empty())
        throw std::runtime_error("Xvfb did not start (see " + folder + "/xvfb.log)");
    connection_ = xcb_connect(name_.c_str(), nullptr);
    // xcb_connect returns a connection object even on failure, so only the error flag tells
    // whether it worked.
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot connect to the display " + name_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // Without a window manager, top-level windows are children of the root, so this mask reports
    // their maps.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    // The mask must reach the server before any window maps, or those early maps are missed.
    xcb_flush(connection_);
}

VirtualDisplay::~VirtualDisplay()
{
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

void VirtualDisplay::forgetMaps()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);
}

std::string VirtualDisplay::titleOf(std::uint32_t window)
{
    // Interned on the first call only.
    static const xcb_atom_t netName = atom(connection_, "_NET_WM_NAME");
    // _NET_WM_NAME is tried first, and WM_NAME only when that one is empty or missing.
    for (const xcb_atom_t property : {netName, static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
        // A length of 256 is counted in 32-bit units, so at most 1024 bytes of a title are read.
        auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        std::string title;
        if (reply != nullptr)
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (!title.empty())
            return title;
    }
    return {};
}

std::optional<VirtualDisplay::Mapped> VirtualDisplay::waitForMap(const std::string& title,
                                                                 std::chrono::milliseconds timeout)
{
    // The timeout is turned into nanoseconds: 500 ms gives a deadline 500,000,000 ns ahead.
    const std::int64_t deadline = monotonicNow() + timeout.count() * 1'000'000;
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const std::int64_t seen = monotonicNow();
            // 0x7f clears the bit that marks events sent by SendEvent.
            const bool isMap = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const std::uint32_t window = isMap ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            // Override-redirect windows such as menus and tooltips are never the window waited
            // for.
            const bool overrideRedirect = isMap && reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            // The time was taken before titleOf's round trip, so it reflects when the event was
            // received.
            if (isMap && !overrideRedirect && titled(titleOf(window), title))
                return Mapped{window, seen};
        }
        if (xcb_connection_has_error(connection_))
            return std::nullopt;
        // This is checked after draining, so maps already queued still count when time is up.
        const std::int64_t left = deadline - monotonicNow();
        if (left <= 0)
            return std::nullopt;
        pollfd readable{fd, POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left / 1'000'000 + 1));
    }
}

std::optional<VirtualDisplay::Size> VirtualDisplay::sizeOf(std::uint32_t window)
{
    auto* reply = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    if (reply == nullptr)
        return std::nullopt;
    const Size size{reply->width, reply->height};
    std::free(reply);
    return size;
}

bool VirtualDisplay::focus(std::uint32_t window)
{
    // --sync makes xdotool wait until the focus has actually moved.
    return testsupport::runCommand({"xdotool", "windowfocus", "--sync", std::to_string(window)}, {{"DISPLAY", name_}},
                                   kXdotoolTimeout)
        .has_value();
}

bool VirtualDisplay::click(std::uint32_t window, int x, int y)
{
    // The coordinates are taken relative to the window before button 1 is clicked.
    return testsupport::runCommand({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
                            std::to_string(y), "click", "1"},
                           {{"DISPLAY", name_}}, kXdotoolTimeout)
        .has_value();
}

}  // namespace bench
