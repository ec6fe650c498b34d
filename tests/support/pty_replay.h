#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The recorded receiver logs of tests/data/nmea ("ublox-8.log", ...), sorted.
std::vector<std::string> recordedLogNames();

// The bytes of a recorded log, unchanged.
std::string recordedLog(const std::string& name);

// A test name made of a log's name ("tr737A+.log" becomes "tr737A__log").
std::string testNameOf(const std::string& logName);

}  // namespace testsupport
