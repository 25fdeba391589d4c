#pragma once
// The folders of ours that hold what other local users must not read: the boxes' folder
// (with the known hosts) and the error log's folder.

// Closes both, and the files in them, to group and others (common/private_files.h), so that
// what an earlier version or a wide umask left open is the user's alone from this start on.
// Runs once the database's home is set; never raises.
void tightenProductFolders();
