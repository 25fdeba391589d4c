#pragma once
// Files and folders for the editing of remote files and the SFTP downloads.

#include <QCoroTask>
#include <QString>

// Copies `source` over `target` off the UI thread. Prints the outcome (copied, source
// missing, or the failure) and never raises.
QCoro::Task<> copyFile(QString source, QString target);

// Creates the folder with all missing parents unless it exists, printing which it was; a
// folder that cannot be created raises std::runtime_error.
QCoro::Task<> ensureDirectoryExists(QString path);

// The path with its last element made usable as a Windows file name: every run of
// < > : " / \ | ? * and control characters (C0, DEL, C1 and the bidirectional marks of
// common/visible_text.h) becomes one "_". Both "/" and "\" separate
// elements (names come from Windows and Unix hosts alike); "." and ".." are resolved, and
// the result is joined with "/". A path ending in a separator keeps its last element.
QString sanitizeWindowsFileName(const QString& path);
// One name with every run of those characters, separators included, made one "_".
QString fitForFileName(QString name);
// A name a server listed, as a name on this disk: the same, except that a backslash stays
// (only "/" separates here, and names such as "dev-disk-by\x2duuid.swap" are the server's
// own).
QString fitListedName(QString name);
