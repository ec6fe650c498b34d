/*
 * Keeps the one application object in a file-local pointer. Runs handlers and posted work under an
 * exception guard that turns an escaped exception into an error box. Routes message boxes and help
 * requests to the sinks that tests install, and otherwise to the toolkit's virtual parts. Posted
 * work waits in a queue, and each postToEventLoop() is answered by one runPosted(), which takes
 * one piece.
 */
#include "platform/ui/application_core.h"

#include <cassert>

#include "platform/ui/error_box.h"

namespace platform {
namespace {

// Set by the constructor and cleared by the destructor; current() returns what it points to.
ApplicationCore* existing = nullptr;

}  // namespace

ApplicationCore::ApplicationCore()
{
    assert(existing == nullptr && "one application object per process");
    existing = this;
}

ApplicationCore::~ApplicationCore()
{
    existing = nullptr;
}

ApplicationCore& ApplicationCore::current()
{
    assert(existing != nullptr && "no application object");
    return *existing;
}

bool ApplicationCore::guard(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        showError(std::current_exception());
        return false;
    }
}

void ApplicationCore::showError(const std::exception_ptr& error)
{
    showMessageBox({MessageBoxRequest::Icon::Error, title(), errorBoxText(error)});
}

void ApplicationCore::showErrorLater(const std::exception_ptr& error, std::function<bool()> windowExists)
{
    // windowExists is asked only when the posted piece runs, not now, so a window closed in
    // between shows no box.
    post([this, error, windowExists = std::move(windowExists)] {
        if (windowExists())
            showError(error);
    });
}

void ApplicationCore::post(std::function<void()> work)
{
    posted_.push_back(std::move(work));
    postToEventLoop();
}

void ApplicationCore::post(const LifetimeToken& owner, std::function<void()> work)
{
    // The witness is asked when the piece runs, so work posted for an owner destroyed meanwhile is
    // dropped.
    post([owner = owner.witness(), work = std::move(work)] {
        if (owner.alive())
            work();
    });
}

void ApplicationCore::runPosted()
{
    if (posted_.empty())
        return;
    // Moved out and popped before it runs, so a piece that posts more, or a modal box whose own
    // loop calls runPosted() again, finds a queue that no longer holds this piece.
    const std::function<void()> work = std::move(posted_.front());
    posted_.pop_front();
    guard(work);
}

void ApplicationCore::showMessageBox(const MessageBoxRequest& request)
{
    if (messageBoxSink_)
        messageBoxSink_(request);
    else
        showModalBox(request);
}

void ApplicationCore::helpCommand(HelpCommand command, int data)
{
    // Carries the help file as set at call time, to the test handler and the real viewer alike.
    const HelpRequest request{helpFile_, command, data};
    if (helpHandler_)
        helpHandler_(request);
    else
        showHelp(request);
}

}  // namespace platform
