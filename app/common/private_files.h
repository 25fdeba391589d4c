#pragma once
// Folders and files that other local users must not read: the product folder (hosts, notes,
// known hosts) and the error log's folder. As OpenSSH keeps ~/.ssh, a folder of ours is
// the owner's alone (0700) and every file in it too (0600), whatever the umask. Folders
// and files that exist already are tightened to those modes, never refused: a folder moved
// and linked into place still opens. A file is never reached through a link at its name.

#include <QString>

// Creates the folder with its missing parents, the folder itself with mode 0700, and closes
// an existing one to group and others (following a link to it). Raises std::runtime_error
// when it cannot be made.
void makePrivateFolder(const QString& path);

// Closes the folder (as above, when it exists) and every regular file directly in it to
// group and others; links and what another owner holds stay as they are. Never raises.
void tightenPrivateFolder(const QString& path);

// Opens the file for appending without following a link at its name, created with mode
// 0600 and an existing one closed to group and others; the descriptor, or -1 with errno.
int openPrivateFileForAppend(const QString& path);
