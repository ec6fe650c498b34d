#pragma once

#include <string>

namespace timesync {

// The text of the application-wide error box: the message with one "." appended when its
// last character has a code above "." (letters, digits, "?", ":" and any non-ASCII character
// get one; a closing ".", ")", "!", quote or blank does not). The message is UTF-8; a
// multi-byte character ends in a byte above 0x7F, which counts as above ".".
std::string withFullStop(std::string message);

}  // namespace timesync
