// A source of a library that includes, after a header of its own layer, one of a layer it
// does not link. It must not compile: the build checks that the second header is not found.
#include OWN_HEADER
#include WRONG_WAY_HEADER
