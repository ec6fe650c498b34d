/*
 * Builds the port map folder's path from XDG_CONFIG_HOME when it is absolute, and from the home
 * folder otherwise; it creates nothing.
 */
#include "platform/os/config_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

std::string homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    // With neither HOME nor a password entry, the result becomes /.config/solvane/ports.
    return "/";
}

}  // namespace

std::string portMapDirectory()
{
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else
        config = homeDirectory() + "/.config";
    return config + "/solvane/ports";
}

}  // namespace platform
