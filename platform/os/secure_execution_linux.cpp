/*
 * Reads the kernel's AT_SECURE flag from the process's auxiliary vector.
 */
#include "platform/os/secure_execution.h"

#include <sys/auxv.h>

namespace platform {

bool startedWithMoreRights()
{
    return getauxval(AT_SECURE) != 0;
}

}  // namespace platform
