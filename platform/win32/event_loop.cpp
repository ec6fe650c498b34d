#include "platform/win32/event_loop.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/os/serial_line.h"
#include "platform/os/serial_waitable_windows.h"

namespace platform::win32 {

namespace {

// The most lines one wait covers: the wait takes one handle fewer than the system's limit,
// the thread's message queue being the last.
constexpr std::size_t kMostLines = MAXIMUM_WAIT_OBJECTS - 1;

// Messages dispatched in one turn at most, so that a flood of messages cannot hold off the
// lines, nor a busy line the messages.
constexpr int kMessagesPerTurn = 64;

// One watched line: its read event and whom to call when it is signalled.
struct Watched {
    HANDLE event = nullptr;
    std::function<void()> ready;
    bool enabled = true;
    bool watched = true;  // false once its readiness has gone
};

enum class TurnEnd { Going, Done, Quit };

}  // namespace

struct EventLoop::State {
    std::vector<std::shared_ptr<Watched>> lines;
    std::vector<std::pair<HWND, MessageFilter>> filters;
    std::size_t rotation = 0;  // where the next wait starts in `lines`: each line has its turn

    TurnEnd turn(const std::function<bool()>* done, int& exitCode);
    bool filtered(MSG& message) const;
};

namespace {

class EventReadiness : public SerialWatch::Readiness {
public:
    EventReadiness(std::vector<std::shared_ptr<Watched>>& lines, std::shared_ptr<Watched> line)
        : lines_(lines), line_(std::move(line))
    {
        lines_.push_back(line_);
    }

    ~EventReadiness() override
    {
        line_->watched = false;
        lines_.erase(std::find(lines_.begin(), lines_.end(), line_));
    }

    void setEnabled(bool enabled) override { line_->enabled = enabled; }

private:
    std::vector<std::shared_ptr<Watched>>& lines_;
    std::shared_ptr<Watched> line_;
};

}  // namespace

// One turn: waits until a line's event is signalled or a message comes, calls back one
// signalled line, then dispatches the messages that wait. A line whose bytes are not all
// taken stays signalled and is called again next turn, after the other lines and messages
// have had theirs.
TurnEnd EventLoop::State::turn(const std::function<bool()>* done, int& exitCode)
{
    std::vector<std::shared_ptr<Watched>> waited;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[(rotation + i) % lines.size()];
        if (line->enabled)
            waited.push_back(line);
    }
    std::vector<HANDLE> handles;
    for (const auto& line : waited)
        handles.push_back(line->event);

    const DWORD woken = ::MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(), INFINITE,
                                                      QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_FAILED)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "MsgWaitForMultipleObjectsEx");
    if (woken >= WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + handles.size()) {
        ++rotation;
        // The callback may end this watch, or others; those no longer watched are passed over.
        const std::shared_ptr<Watched> line = waited[woken - WAIT_OBJECT_0];
        if (line->watched && line->enabled) {
            const std::function<void()> ready = line->ready;
            ready();
        }
        if (done && (*done)())
            return TurnEnd::Done;
    }

    MSG message;
    for (int count = 0; count < kMessagesPerTurn && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++count) {
        if (message.message == WM_QUIT) {
            exitCode = static_cast<int>(message.wParam);
            return TurnEnd::Quit;
        }
        if (!filtered(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (done && (*done)())
            return TurnEnd::Done;
    }
    return TurnEnd::Going;
}

bool EventLoop::State::filtered(MSG& message) const
{
    // A filter may remove itself or others.
    const auto copies = filters;
    for (const auto& [window, filter] : copies) {
        if (message.hwnd == window || ::IsChild(window, message.hwnd)) {
            if (filter(message))
                return true;
        }
    }
    return false;
}

EventLoop::EventLoop() : state_(std::make_unique<State>())
{
    // The thread's message queue exists from here on, so that messages posted before the
    // first turn are kept.
    MSG message;
    ::PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

EventLoop::~EventLoop() = default;

void EventLoop::addMessageFilter(HWND window, MessageFilter filter)
{
    removeMessageFilter(window);
    state_->filters.emplace_back(window, std::move(filter));
}

void EventLoop::removeMessageFilter(HWND window)
{
    auto& filters = state_->filters;
    filters.erase(std::remove_if(filters.begin(), filters.end(), [&](const auto& entry) { return entry.first == window; }),
                  filters.end());
}

int EventLoop::run()
{
    int exitCode = 0;
    while (state_->turn(nullptr, exitCode) != TurnEnd::Quit) {
    }
    return exitCode;
}

void EventLoop::runUntil(const std::function<bool()>& done)
{
    int exitCode = 0;
    while (!done()) {
        switch (state_->turn(&done, exitCode)) {
        case TurnEnd::Going: break;
        case TurnEnd::Done: return;
        case TurnEnd::Quit:
            ::PostQuitMessage(exitCode);  // for the loop further out
            return;
        }
    }
}

std::unique_ptr<SerialWatch::Readiness> EventLoop::readiness(const SerialLine& line, std::function<void()> ready)
{
    if (state_->lines.size() >= kMostLines)
        throw std::length_error("too many serial lines watched at once");
    auto watched = std::make_shared<Watched>();
    watched->event = line.waitable().event;
    watched->ready = std::move(ready);
    return std::make_unique<EventReadiness>(state_->lines, std::move(watched));
}

}  // namespace platform::win32
