#pragma once

#include <string>
#include <string_view>

namespace platform {

// The process's current working directory, without a trailing separator except at the
// root. Empty when the OS cannot tell (the directory was removed, or the path is too long).
std::string currentWorkingDirectory();

// A file in a directory: "/home/ann" and "GPSdata.ini" give "/home/ann/GPSdata.ini"; the
// root gives "/GPSdata.ini", not "//GPSdata.ini". An empty directory (one the OS could not
// tell) gives the bare file name, never a file in the root.
std::string fileInDirectory(std::string_view directory, std::string_view fileName);

}  // namespace platform
