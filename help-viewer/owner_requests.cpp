/*
 * Reads NUL-ended help file paths from a non-blocking descriptor whenever Qt's socket notifier
 * reports it readable. Partial paths wait in pending_ across reads, and an overlong one is skipped
 * up to its NUL. End of stream or a read error disables the notifier and calls ended_ once.
 */
#include "help-viewer/owner_requests.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace help_viewer {

OwnerRequests::OwnerRequests(int descriptor, std::function<void(const std::string&)> request,
                             std::function<void()> ended)
    : descriptor_(descriptor),
      request_(std::move(request)),
      ended_(std::move(ended)),
      notifier_(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read))
{
    // Reading stops when nothing is there, so the window never waits for its owner.
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readAvailable(); });
}

OwnerRequests::~OwnerRequests() = default;

void OwnerRequests::readAvailable()
{
    // A nested call, such as one from a message box's event loop after the end was seen, returns
    // here, so ended_ runs only once.
    if (!notifier_->isEnabled())
        return;
    // Requests are answered after the reading: an answer may show a modal message box, whose
    // event loop may come back here.
    std::vector<std::string> complete;
    bool ended = false;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // A return of 0 is the end of stream; any other read error counts as an end too.
        if (got <= 0) {
            notifier_->setEnabled(false);
            ended = true;
            break;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (c == '\0') {
                if (!dropping_)
                    complete.push_back(std::move(pending_));
                pending_.clear();
                dropping_ = false;
            } else if (!dropping_) {
                pending_.push_back(c);
                // Example: 70000 bytes and then a NUL. The 65537th byte clears pending_, the rest
                // is skipped, and the NUL starts the next request afresh.
                if (pending_.size() > kMaxRequest) {
                    pending_.clear();
                    dropping_ = true;
                }
            }
        }
    }
    // Requests completed in the same pass as the end are not handed on.
    if (ended) {
        if (ended_)
            ended_();
        return;
    }
    for (const std::string& helpFile : complete)
        if (request_)
            request_(helpFile);
}

}  // namespace help_viewer
