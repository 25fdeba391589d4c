#pragma once
// A folder of this user's own under the system's temporary folder, for files that must not
// be read or replaced by other local users (working copies of remote files, downloaded
// installers). The temporary folder is shared by everyone, so anyone may create a name in
// it first: a link to elsewhere, or a folder of their own. The folder is therefore created
// with mode 0700 and, when it exists already, used only while it is a real folder (not a
// link), owned by this user and closed to group and others.

#include <QString>

#include <stdexcept>

class PrivateFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<name>_<uid>": one folder per user of the machine, so that no two users' files meet.
QString perUserFolderName(const QString& name);

// QDir::tempPath() joined with `name` (one path element), created when missing. Prints
// "Directory created at: " or "Directory already exists: " and the path. Raises
// PrivateFolderError when the name is not one element or the folder cannot be made, or
// when what is there is not a private folder of this user's.
QString privateTempFolder(const QString& name);

// A new folder "<name>.XXXXXX" under QDir::tempPath() with a name nobody had, made by
// mkdtemp (mode 0700), for when the folder of that name is someone else's. Prints
// "Directory created at: " and the path; raises PrivateFolderError.
QString freshPrivateTempFolder(const QString& name);

// The same check for a folder inside such a folder, created with mode 0700 when missing;
// raises PrivateFolderError.
void ensurePrivateFolder(const QString& path);
