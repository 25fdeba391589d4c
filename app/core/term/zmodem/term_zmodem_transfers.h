#pragma once
// A tab's two ZMODEM handlers: where a file the shell offers is stored (a download, sz on the
// server) and which file is sent when the shell is ready to receive (an upload, rz), each
// writing its progress line into the tab's terminal.
//
// A download asks for a folder (the picker's title names the offered file) and is written
// into a new file of its own there, which takes the last path component of the offered name
// once complete; when a file of that name exists it is stored as "name (1)" and so on
// beside it, so that a host never replaces a file of the user's (a dotfile, say). The
// terminal's lines name the file as offered; "Received " adds " as " and the stored name
// where the two differ. A transfer cut short leaves no partial file. A write error cancels
// the transfer, removes the partial file and writes the name and the error in place of
// "Received ". An upload asks for one file; a read error cancels it the same way. A
// cancelled picker skips the offered file, or sends none.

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
