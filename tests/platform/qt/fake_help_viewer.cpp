// A stand-in for the help viewer program, for tests of the process that starts it. It does
// what the variable FAKE_HELP_VIEWER says:
//   record:FILE  writes to FILE its arguments and its open descriptors, then every byte of its
//                standard input until the end, and exits with 0
//   crash        dies of SIGFPE, as the help file library did on some damaged files
//   hang         never reads its input and never ends, as the library did on others

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    const char* mode = std::getenv("FAKE_HELP_VIEWER");
    const std::string what = mode ? mode : "";
    if (what == "crash") {
        ::raise(SIGFPE);
        return 1;
    }
    if (what == "hang") {
        for (;;)
            ::pause();
    }
    if (!what.starts_with("record:"))
        return 2;

    FILE* out = std::fopen(what.substr(7).c_str(), "w");
    if (out == nullptr)
        return 3;
    // Arguments, each ended by a NUL, then a line of the open descriptors.
    for (int i = 0; i < argc; ++i)
        std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, out);
    std::fputs("fds:", out);
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(fds);
        while (const dirent* entry = ::readdir(fds))
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own && std::atoi(entry->d_name) != ::fileno(out))
                std::fprintf(out, " %s", entry->d_name);
        ::closedir(fds);
    }
    std::fputs("\n", out);
    std::fflush(out);
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(0, chunk, sizeof chunk)) > 0) {
        std::fwrite(chunk, 1, static_cast<std::size_t>(got), out);
        std::fflush(out);
    }
    std::fclose(out);
    return 0;
}
