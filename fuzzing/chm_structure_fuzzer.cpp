// Any bytes as a help file. Whatever the structure check lets through, the help file library
// must open, list and read without a fault or an endless walk: each object it lists is looked
// up and read (up to a bound), as are the objects the help viewer asks for by name. A crash
// here is one the help viewer's process would suffer on such a file.

#include "fuzz_check.h"
#include "platform/help/chm_structure.h"

#include <chm_lib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Larger objects are not read here: the inputs are small, so only a compressed object can be
// this long, and reading it would only repeat the same blocks.
constexpr LONGUINT64 kReadBound = 1u << 20;

void readObject(chmFile* file, const char* path)
{
    chmUnitInfo unit{};
    if (::chm_resolve_object(file, path, &unit) != CHM_RESOLVE_SUCCESS || unit.length == 0 || unit.length > kReadBound)
        return;
    std::string bytes(static_cast<std::size_t>(unit.length), '\0');
    const LONGINT64 got = ::chm_retrieve_object(file, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                                static_cast<LONGINT64>(unit.length));
    // A read error gives -1 (ChmFile then has nothing); never more than was asked for.
    FUZZ_CHECK(got <= static_cast<LONGINT64>(unit.length));
}

int visit(chmFile* file, chmUnitInfo* unit, void*)
{
    readObject(file, unit->path);
    return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int fd = ::memfd_create("help-file", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::ftruncate(fd, 0) == 0);
    FUZZ_CHECK(size == 0 || ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    if (platform::chmStructureFault(fd))
        return 0;
    chmFile* file = ::chm_open(("/proc/self/fd/" + std::to_string(fd)).c_str());
    if (file == nullptr)
        return 0;
    ::chm_enumerate(file, CHM_ENUMERATE_ALL, visit, nullptr);
    for (const char* path : {"/#SYSTEM", "/#WINDOWS", "/#STRINGS", "/index.html", "/index.htm"})
        readObject(file, path);
    ::chm_close(file);
    return 0;
}
