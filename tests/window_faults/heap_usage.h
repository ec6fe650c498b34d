#pragma once

#include <cstddef>

namespace window_faults {

// Bytes of heap memory the process holds allocated at this moment: the sanitizer's own count
// under AddressSanitizer (freed blocks waiting in its quarantine do not count), the C
// library's otherwise. A measure of live buffers, not of pages the allocator keeps.
std::size_t liveHeapBytes();

}  // namespace window_faults
