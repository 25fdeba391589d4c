#pragma once
// A tab's two ZMODEM handlers: where a file the shell offers is stored (a download, sz on the
// server) and which file is sent when the shell is ready to receive (an upload, rz), each
// writing its progress line into the tab's terminal.
//
// A download first asks whether the file is wanted at all ("接收" or "拒绝", the refusal
// the default), as any output can start one; then it asks for a folder, starting in the
// SFTP download folder (the picker's title names the offered file). The file is written
// into a new file of its own there, which takes the safe form of the offered name
// (storedFileName) once complete; when a file of that name exists it is stored as
// "name (1)" and so on beside it, so that a host never replaces a file of the user's. The
// terminal's lines name the file as offered, its controls shown and not obeyed;
// "Received " adds " as " and the stored name where the two differ, and ends its line. A
// transfer cut short leaves no partial file. A write error cancels the transfer, removes
// the partial file and writes the name and the error in place of "Received ". An upload
// asks for one file and ends its progress line with the file; a read error cancels it the
// same way. A refused offer or a cancelled picker skips the offered file, or sends none.

#include "vantle/zmodem/zmodem_multiplexer.h"

#include <QString>

#include <memory>

namespace vantle {
class Terminal;
}

class TermZmodemTransfers {
public:
    static void install(vantle::ZmodemMultiplexer& multiplexer,
                        std::weak_ptr<vantle::Terminal> terminal, QString host);
};
