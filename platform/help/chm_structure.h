#pragma once

#include <optional>
#include <string>

namespace platform {

// Checks what the help file library (chmlib) takes on trust in a compiled help file before it
// is given the file: the header, the directory's blocks and the chains and tree that link
// them, and the parameters of the compressed section. A file that passes cannot make the
// library divide by zero, walk its directory in a circle, read past a directory block, or
// size a buffer from a field it does not check. Reads the open file `descriptor` with bounded
// reads, and visits each directory block at most once per walk.
//
// Nothing when the library may open the file; otherwise what is wrong, in a few words for a
// log (the user is told that the file is damaged).
std::optional<std::string> chmStructureFault(int descriptor);

}  // namespace platform
