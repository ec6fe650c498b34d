#pragma once

#include <functional>
#include <memory>

#include "platform/ui/lifetime_token.h"

namespace platform {

class LineWatch;
class SerialLine;

// The front-end's event loop as the serial components see it: it calls them back on the UI
// thread whenever input waits on their open line, so that they need no thread and no timer
// of their own. Each event loop implements it (QtSerialWatch on Qt's, the Win32 EventLoop,
// whose waiting thread only wakes the UI thread; the tests have one on poll()); the
// components take it from outside. It must outlive every watch it gave.
class SerialWatch {
public:
    virtual ~SerialWatch() = default;

    // Starts calling onReadable whenever bytes are waiting on `line` or it has hung up, until
    // the watch returned is destroyed. `line` is open and stays open while the watch lasts.
    std::unique_ptr<LineWatch> watch(const SerialLine& line, std::function<void()> onReadable);

    // What an event loop gives for one line: it calls `ready` from the loop whenever the line
    // has input waiting or has hung up, as long as it is enabled (it starts enabled). It may
    // call again while `ready` runs a nested event loop; LineWatch keeps that from reaching
    // the component. Destroying it ends the calls.
    class Readiness {
    public:
        virtual ~Readiness() = default;
        virtual void setEnabled(bool enabled) = 0;
    };

protected:
    virtual std::unique_ptr<Readiness> readiness(const SerialLine& line, std::function<void()> ready) = 0;
};

// One line being watched, from SerialWatch::watch. The callback must read: a hung-up line
// stays readable, and the reader closes it and destroys the watch.
//
// The callback is never entered again while it runs: should it run a nested event loop (a
// modal box), the watch pauses there and resumes once it returns. Otherwise the watch is
// left as it is, so that a call costs no more than one turn of the event loop. The callback
// may destroy this watch; no call follows then, also not after a running one. UI thread only.
class LineWatch {
public:
    ~LineWatch();
    LineWatch(const LineWatch&) = delete;
    LineWatch& operator=(const LineWatch&) = delete;

private:
    friend class SerialWatch;
    explicit LineWatch(std::function<void()> onReadable);
    void ready();

    std::function<void()> onReadable_;
    std::unique_ptr<SerialWatch::Readiness> readiness_;
    bool running_ = false;  // onReadable is running further up the stack
    bool paused_ = false;   // a nested loop found the line readable while it ran
    LifetimeToken lifetime_;
};

}  // namespace platform
