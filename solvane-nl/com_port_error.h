#pragma once

#include <stdexcept>
#include <string>

namespace solvane_nl {

// An error of the port component. Errors of the OS carry its code:
// "Unable to open com port (win error code: 2)"; on Linux the code is errno.
class ComPortError : public std::runtime_error {
public:
    explicit ComPortError(const std::string& message) : std::runtime_error(message) {}
    ComPortError(const std::string& text, int osErrorCode)
        : std::runtime_error(text + " (win error code: " + std::to_string(osErrorCode) + ")")
    {
    }
};

}  // namespace solvane_nl
