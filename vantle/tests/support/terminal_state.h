#pragma once
// Everything a host can set in a terminal besides the cells, as text: the buffer shown,
// the cursor and its visibility, the pen, the margins, the character set in use, the saved
// cursor, the modes and the tab stops. Tests compare two terminals, or one before and
// after some output, and a failure shows what differs.

#include "vantle/terminal.h"

#include <string>

namespace vantle::test_support {

std::string describeState(const Terminal& terminal);

}  // namespace vantle::test_support
