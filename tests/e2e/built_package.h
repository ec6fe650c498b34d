#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

// The one package in the folder that packaging/build-package.sh wrote for the tests (a CTest
// fixture builds it first).
inline std::string builtPackage()
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(SOLVANE_PACKAGE_DIR))
        if (entry.path().filename().string().starts_with("solvane_") && entry.path().extension() == ".deb")
            found.push_back(entry.path().string());
    if (found.size() != 1)
        throw std::runtime_error("expected one package in " + std::string(SOLVANE_PACKAGE_DIR));
    return found[0];
}

}  // namespace e2e
