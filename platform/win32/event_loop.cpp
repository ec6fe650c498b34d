#include "platform/win32/event_loop.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/serial_line.h"
#include "platform/os/serial_waitable_windows.h"
#include "platform/win32/window_class.h"

namespace platform::win32 {

namespace {

// The most lines watched at once: the waiting thread's wait takes one handle fewer than the
// system's limit, its own wake-up event being the first.
constexpr std::size_t kMostLines = MAXIMUM_WAIT_OBJECTS - 1;

constexpr wchar_t kWindowClass[] = L"SolvaneLineReadiness";

// Posted to the loop's window: the line whose id is wParam has input waiting or has hung up.
constexpr UINT kLineReady = WM_APP + 1;
// Posted by the waiting thread when its wait failed, with the system's error in wParam.
constexpr UINT kWaitFailed = WM_APP + 2;

// How long the waiting thread holds back before posting again when the UI thread's queue is
// full (milliseconds).
constexpr DWORD kFullQueuePause = 50;

// Each watch of the process has an id of its own, never given again: a message that comes
// after its watch, or its loop, has gone finds no line.
std::atomic<std::uint64_t> lastWatchId{0};

// The loop of the UI thread that was made last and still exists.
thread_local EventLoop* currentLoop = nullptr;

[[noreturn]] void failWithLastError(const char* what)
{
    const int error = static_cast<int>(::GetLastError());
    throw std::system_error(error, std::system_category(), what);
}

// The thread that waits for the lines' read events on behalf of the UI thread. A line is
// waited on only while it is armed: the UI thread arms it once it wants the next call, and
// the thread disarms it when it posts that call. So a read event that stays signalled (it is
// manual-reset and stays so while bytes wait to be handed out) makes no more than one
// message, and the thread never spins.
//
// The thread waits on copies of the events, which it closes itself once no wait holds them:
// a line may close its own event as soon as its watch has ended.
class Waiter {
public:
    explicit Waiter(HWND window) : window_(window)
    {
        wake_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!wake_)
            failWithLastError("CreateEventW");
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {
            ::CloseHandle(wake_);
            throw;
        }
    }

    ~Waiter()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ::SetEvent(wake_);
        thread_.join();
        for (const Entry& entry : entries_)
            ::CloseHandle(entry.event);
        ::CloseHandle(wake_);
    }

    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // A line, not armed yet.
    void add(std::uint64_t id, HANDLE event)
    {
        HANDLE copy = nullptr;
        const HANDLE process = ::GetCurrentProcess();
        if (!::DuplicateHandle(process, event, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
            failWithLastError("DuplicateHandle");
        const std::lock_guard lock(mutex_);
        entries_.push_back({id, copy});
    }

    // The line is waited on no more; its message, if one was posted, may still come.
    void remove(std::uint64_t id)
    {
        {
            const std::lock_guard lock(mutex_);
            if (Entry* entry = find(id))
                entry->removed = true;
        }
        ::SetEvent(wake_);
    }

    // Waits on the line until its event is signalled, then posts its message once.
    void arm(std::uint64_t id)
    {
        {
            const std::lock_guard lock(mutex_);
            if (Entry* entry = find(id))
                entry->armed = true;
        }
        ::SetEvent(wake_);
    }

    // Waits on the line no more. False when its message had been posted already: that one
    // is on its way.
    bool disarm(std::uint64_t id)
    {
        bool wasArmed = false;
        {
            const std::lock_guard lock(mutex_);
            if (Entry* entry = find(id))
                wasArmed = std::exchange(entry->armed, false);
        }
        if (wasArmed)
            ::SetEvent(wake_);
        return wasArmed;
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        HANDLE event = nullptr;  // the thread's copy of the line's read event
        bool armed = false;
        bool removed = false;
    };

    Entry* find(std::uint64_t id)
    {
        const auto found = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        return found == entries_.end() ? nullptr : &*found;
    }

    void run()
    {
        std::vector<HANDLE> handles;
        std::vector<std::uint64_t> ids;
        for (;;) {
            // The wake-up event first, so that a change of the set is taken in before a line
            // that is signalled as well.
            handles.assign(1, wake_);
            ids.assign(1, 0);
            {
                const std::lock_guard lock(mutex_);
                if (stopping_)
                    return;
                for (auto entry = entries_.begin(); entry != entries_.end();) {
                    if (entry->removed) {
                        ::CloseHandle(entry->event);
                        entry = entries_.erase(entry);
                        continue;
                    }
                    if (entry->armed) {
                        handles.push_back(entry->event);
                        ids.push_back(entry->id);
                    }
                    ++entry;
                }
            }
            const DWORD count = static_cast<DWORD>(handles.size());
            const DWORD woken = ::WaitForMultipleObjects(count, handles.data(), FALSE, INFINITE);
            if (woken == WAIT_OBJECT_0)
                continue;
            if (woken > WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count) {
                post(ids[woken - WAIT_OBJECT_0]);
                continue;
            }
            // Cannot happen with handles of its own; should it, the UI thread learns of it.
            ::PostMessageW(window_, kWaitFailed, static_cast<WPARAM>(::GetLastError()), 0);
            return;
        }
    }

    // Posts the line's message, unless the UI thread disarmed or removed it meanwhile.
    void post(std::uint64_t id)
    {
        {
            const std::lock_guard lock(mutex_);
            Entry* entry = find(id);
            if (!entry || entry->removed || !std::exchange(entry->armed, false))
                return;
        }
        if (::PostMessageW(window_, kLineReady, static_cast<WPARAM>(id), 0))
            return;
        // The queue is full: the UI thread is far behind. Wait a moment and try again.
        ::Sleep(kFullQueuePause);
        const std::lock_guard lock(mutex_);
        if (Entry* entry = find(id); entry && !entry->removed)
            entry->armed = true;
    }

    HWND window_;
    HANDLE wake_ = nullptr;  // auto-reset: the set of lines changed, or the thread is to stop
    std::mutex mutex_;       // guards entries_ and stopping_
    std::vector<Entry> entries_;
    bool stopping_ = false;
    std::thread thread_;
};

// One watched line, on the UI thread.
struct Watched {
    // Where the next call of the line comes from: none is due (its callback runs, or it is
    // disabled), the waiting thread waits on it, or its message (or timer) is on its way.
    enum class Due { None, Waiter, Message };

    std::uint64_t id = 0;
    HANDLE event = nullptr;  // the line's read event
    std::function<void()> ready;
    bool enabled = true;
    bool watched = true;  // false once its readiness has gone
    Due due = Due::None;
};

}  // namespace

struct EventLoop::State {
    HWND window = nullptr;  // message-only: the lines' messages arrive here
    std::unique_ptr<Waiter> waiter;  // started with the first line
    std::vector<std::shared_ptr<Watched>> lines;
    std::vector<std::pair<HWND, MessageFilter>> filters;
    std::exception_ptr escaped;  // from a callback or the waiting thread, for our own loop to throw
    EventLoop* outer = nullptr;  // the thread's loop before this one

    std::shared_ptr<Watched> find(std::uint64_t id) const;
    void arm(Watched& line);
    void serve(std::uint64_t id, bool byTimer);
    void dispatch(MSG& message);
    bool filtered(MSG& message) const;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    class LineReadiness;
};

std::shared_ptr<Watched> EventLoop::State::find(std::uint64_t id) const
{
    const auto found = std::find_if(lines.begin(), lines.end(), [id](const auto& line) { return line->id == id; });
    return found == lines.end() ? nullptr : *found;
}

// Asks for the line's next call. A line whose input has not all been taken is called again
// once the messages that wait have had their turn: a message posted now comes after those
// posted before it, but the system hands out input, painting and timers only when no posted
// message waits, so while any of those waits the call comes through a timer, which the
// system hands out after them. Otherwise the waiting thread waits for its input.
void EventLoop::State::arm(Watched& line)
{
    const UINT_PTR id = static_cast<UINT_PTR>(line.id);
    if (::WaitForSingleObject(line.event, 0) == WAIT_OBJECT_0) {
        line.due = Watched::Due::Message;
        const bool othersWait = HIWORD(::GetQueueStatus(QS_INPUT | QS_PAINT | QS_TIMER)) != 0;
        if (othersWait || !::PostMessageW(window, kLineReady, id, 0))
            ::SetTimer(window, id, USER_TIMER_MINIMUM, nullptr);
        return;
    }
    line.due = Watched::Due::Waiter;
    waiter->arm(line.id);
}

// The line's message or timer: calls it back, then asks for its next call. A message of a
// watch that has gone, or one that is not due, is passed over.
void EventLoop::State::serve(std::uint64_t id, bool byTimer)
{
    if (byTimer)
        ::KillTimer(window, static_cast<UINT_PTR>(id));
    const std::shared_ptr<Watched> line = find(id);
    if (!line || line->due == Watched::Due::None || (byTimer && line->due != Watched::Due::Message))
        return;
    line->due = Watched::Due::None;
    if (!line->enabled)
        return;  // enabling it asks for the next call
    try {
        const std::function<void()> ready = line->ready;  // the callback may end this watch
        ready();
    } catch (...) {
        // Nothing may cross the system's dispatching: our own loop throws it.
        if (!escaped)
            escaped = std::current_exception();
    }
    if (line->watched && line->enabled && line->due == Watched::Due::None)
        arm(*line);
}

void EventLoop::State::dispatch(MSG& message)
{
    if (!filtered(message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    if (escaped)
        std::rethrow_exception(std::exchange(escaped, nullptr));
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

LRESULT CALLBACK EventLoop::State::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<State*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state) {
        switch (message) {
        case kLineReady: state->serve(static_cast<std::uint64_t>(wParam), false); return 0;
        case WM_TIMER: state->serve(static_cast<std::uint64_t>(wParam), true); return 0;
        case kWaitFailed:
            if (!state->escaped)
                state->escaped = std::make_exception_ptr(
                    std::system_error(static_cast<int>(wParam), std::system_category(), "WaitForMultipleObjects"));
            return 0;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

class EventLoop::State::LineReadiness : public SerialWatch::Readiness {
public:
    LineReadiness(State& state, std::shared_ptr<Watched> line) : state_(state), line_(std::move(line))
    {
        state_.waiter->add(line_->id, line_->event);
        state_.lines.push_back(line_);
        state_.arm(*line_);
    }

    ~LineReadiness() override
    {
        line_->watched = false;
        ::KillTimer(state_.window, static_cast<UINT_PTR>(line_->id));
        state_.waiter->remove(line_->id);
        state_.lines.erase(std::find(state_.lines.begin(), state_.lines.end(), line_));
    }

    void setEnabled(bool enabled) override
    {
        if (line_->enabled == enabled)
            return;
        line_->enabled = enabled;
        if (!enabled) {
            // A message already posted comes and finds the line disabled.
            if (line_->due == Watched::Due::Waiter && state_.waiter->disarm(line_->id))
                line_->due = Watched::Due::None;
        } else if (line_->due == Watched::Due::None) {
            state_.arm(*line_);
        }
    }

private:
    State& state_;
    std::shared_ptr<Watched> line_;
};

EventLoop::EventLoop() : state_(std::make_unique<State>())
{
    // Also makes the thread's message queue, so that messages posted before the first turn
    // are kept.
    state_->window = createMessageWindow(kWindowClass, &State::procedure, state_.get());
    state_->outer = currentLoop;
    currentLoop = this;
}

EventLoop::~EventLoop()
{
    if (currentLoop == this)
        currentLoop = state_->outer;
    state_->waiter.reset();  // no message is posted after this
    ::SetWindowLongPtrW(state_->window, GWLP_USERDATA, 0);
    ::DestroyWindow(state_->window);
}

EventLoop& EventLoop::current()
{
    if (currentLoop == nullptr)
        throw std::logic_error("no event loop on this thread");
    return *currentLoop;
}

void EventLoop::addMessageFilter(HWND window, MessageFilter filter)
{
    removeMessageFilter(window);
    state_->filters.emplace_back(window, std::move(filter));
}

void EventLoop::removeMessageFilter(HWND window)
{
    auto& filters = state_->filters;
    const auto ofWindow = [&](const auto& entry) { return entry.first == window; };
    filters.erase(std::remove_if(filters.begin(), filters.end(), ofWindow), filters.end());
}

int EventLoop::run()
{
    MSG message;
    for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == -1)
            failWithLastError("GetMessageW");
        if (got == 0)
            return static_cast<int>(message.wParam);
        state_->dispatch(message);
    }
}

void EventLoop::runUntil(const std::function<bool()>& done)
{
    MSG message;
    while (!done()) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == -1)
            failWithLastError("GetMessageW");
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop further out
            return;
        }
        state_->dispatch(message);
    }
}

std::unique_ptr<SerialWatch::Readiness> EventLoop::readiness(const SerialLine& line, std::function<void()> ready)
{
    if (state_->lines.size() >= kMostLines)
        throw std::length_error("too many serial lines watched at once");
    if (!state_->waiter)
        state_->waiter = std::make_unique<Waiter>(state_->window);
    auto watched = std::make_shared<Watched>();
    watched->id = ++lastWatchId;
    watched->event = line.waitable().event;
    watched->ready = std::move(ready);
    return std::make_unique<State::LineReadiness>(*state_, std::move(watched));
}

}  // namespace platform::win32
