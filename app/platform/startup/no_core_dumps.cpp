#include "platform/startup/no_core_dumps.h"

#include <sys/prctl.h>

void forbidCoreDumps() {
    // Fails only for an argument out of range, which this one is not.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
