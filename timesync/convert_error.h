#pragma once

#include <stdexcept>

namespace timesync {

// A text that does not convert to the number or the date and time it must hold.
// what() is the message the user sees, UTF-8.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace timesync
