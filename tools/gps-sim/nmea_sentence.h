#pragma once

#include <string>
#include <string_view>

namespace gps_sim {

// "$" + body + "*" + the checksum as two upper-case hex digits: the exclusive or of every
// byte of body. No line end.
std::string nmeaSentence(std::string_view body);

}  // namespace gps_sim
