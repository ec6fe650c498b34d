#pragma once

#include <exception>
#include <string>

namespace platform {

// The text the application's error box shows for an exception that escaped a handler:
// the message of the innermost nested exception (std::nested_exception) that has one, else
// the exception's own what(), with the full-stop rule of timesync::withFullStop applied.
// An exception that is no std::exception gets a general text. UTF-8.
std::string errorBoxText(const std::exception_ptr& error);

}  // namespace platform
