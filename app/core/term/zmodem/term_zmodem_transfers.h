#pragma once
// A tab's two ZMODEM handlers: where a file the shell offers is stored (a download, sz on the
// server) and which file is sent when the shell is ready to receive (an upload, rz), each
// writing its progress line into the tab's terminal.
//
// A download asks for a folder and is written into a temporary file beside its target,
// renamed over the target once complete: a transfer cut short leaves an existing file of
// that name as it was and no partial file. A write error cancels the transfer, removes the
// partial file and writes the name and the error in place of "Received ". An upload asks
// for one file; a read error cancels it the same way. A cancelled picker skips the offered
// file, or sends none.

#include "vantle/zmodem/zmodem_multiplexer.h"

#include <memory>

namespace vantle {
class Terminal;
}

class TermZmodemTransfers {
public:
    static void install(vantle::ZmodemMultiplexer& multiplexer,
                        std::weak_ptr<vantle::Terminal> terminal);
};
