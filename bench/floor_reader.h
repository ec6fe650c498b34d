#pragma once

#include <string>

namespace bench {

// The floor of the sentence-to-clock figure: the least any program can do with the line. A
// bare reader, run as a process of its own (`solvane-bench --floor-reader PORT RECORD`),
// opens the port raw and non-blocking as the editions do, waits in poll() for bytes, and at
// the line end of every "$GPRMC" sentence appends to the record file, in the clock
// interposer's stamped format, the sentence's UTC second and the monotonic time at which it
// had read that byte:
//   floor 2024-07-01T00:59:59.000Z mono=<ns>
// Its latency is the kernel's and the scheduler's share, which no program beats. Returns
// the process's exit status once the line hangs up or the process is ended.
int runFloorReader(const std::string& port, const std::string& record);

}  // namespace bench
