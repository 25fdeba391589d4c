#pragma once
// Directory tracking follows the `cd` commands typed into a terminal: at each Enter the
// command line is read off the screen, its `cd` argument is worked out against the
// directory known so far, and the server is asked whether the result is a directory
// before the tab takes it (TermModel::trackDirectory).
//
// Only a command word counts: "cd" at the line's start or after a blank, ";", "&", "|" or
// "(", followed by a blank or the end; of several, the last. So a prompt holding "cd"
// (abcd-db:~$) hides nothing, and the word cdrom is no cd. The argument is the run of
// characters after it up to the next blank, taken as typed: no quoting or expansion of the
// shell's is undone, and a path the server does not know as a directory changes nothing.

#include <QString>

#include <optional>

namespace vantle {
class Buffer;
}

// The command line of the buffer: its last logical line (rows the buffer marks as
// soft-wrapped joined to the row before) that holds more than white space, without its
// trailing white space; a line's text leaves out the cells that hold no character.
QString commandLineOf(const vantle::Buffer& buffer);

// The argument of the line's last `cd` command word (empty when nothing follows it), or
// nothing when the line has none.
std::optional<QString> cdArgument(const QString& line);

// Where a cd with `argument` leads from `base`: an absolute path as typed ("." and ".."
// kept); "", "~" and "~/..." from the login user's `home`; anything else piece by piece
// from `base` (".." goes up to at most "/", "" and "." stay).
QString cdTarget(const QString& base, const QString& argument, const QString& home);

// The server-side test: prints 0 for a directory and 1 otherwise, the path as one word
// of a POSIX shell whatever it holds.
QString directoryTestCommand(const QString& path);
