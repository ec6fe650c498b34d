/*
 * Appends one full stop to a message whose last byte, compared unsigned, lies above '.'.
 */
#include "timesync/error_text.h"

namespace timesync {

std::string withFullStop(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}

}  // namespace timesync
