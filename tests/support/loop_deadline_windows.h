#pragma once

#include <windows.h>

#include <map>

namespace testsupport {

// Ends a test's wait on the Win32 event loop should what it waits for never come, or lets
// the loop run for a while: a thread timer, served by the loop like any message, that sets
// passed(). Wait with
//   loop.runUntil([&] { return done || deadline.passed(); });
class LoopDeadline {
public:
    explicit LoopDeadline(UINT milliseconds = 60000)
    {
        timer_ = ::SetTimer(nullptr, 0, milliseconds, &LoopDeadline::expire);
        timers()[timer_] = &passed_;
    }
    ~LoopDeadline()
    {
        ::KillTimer(nullptr, timer_);
        timers().erase(timer_);
    }
    LoopDeadline(const LoopDeadline&) = delete;
    LoopDeadline& operator=(const LoopDeadline&) = delete;

    bool passed() const { return passed_; }

private:
    static std::map<UINT_PTR, bool*>& timers()
    {
        static std::map<UINT_PTR, bool*> running;
        return running;
    }
    static void CALLBACK expire(HWND, UINT, UINT_PTR timer, DWORD)
    {
        if (const auto found = timers().find(timer); found != timers().end())
            *found->second = true;
    }

    UINT_PTR timer_;
    bool passed_ = false;
};

// Whether the program runs under Wine rather than Windows: Wine gives some codes of its own.
inline bool runsUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace testsupport
