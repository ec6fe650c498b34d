#include "platform/ui/error_box.h"

#include "timesync/error_text.h"

namespace platform {
namespace {

// The message of the innermost exception of the nesting chain that starts at `error` and has
// a message; empty when none has.
std::string innermostMessage(const std::exception& error)
{
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        if (std::string message = innermostMessage(inner); !message.empty())
            return message;
    } catch (...) {
        // A nested object that is no std::exception has no message to offer.
    }
    return error.what();
}

}  // namespace

std::string errorBoxText(const std::exception_ptr& error)
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = innermostMessage(e);
    } catch (...) {
        message = "An unexpected error occurred";
    }
    return timesync::withFullStop(std::move(message));
}

}  // namespace platform
