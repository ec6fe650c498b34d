#include "tests/window_faults/heap_usage.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface (whose header GCC does not install).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace window_faults {

std::size_t liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace window_faults
