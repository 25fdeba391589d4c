#pragma once
// The loopback sshd of a benchmark: the test fixture started in a temporary folder of the
// benchmark's own (it needs root), its settings read from the env file it writes.

#include "platform/ssh/ssh_connect_options.h"

#include <filesystem>
#include <string>

namespace bench {

// Starts the server in <temp>/korvane-<name>-<pid>, allowing `cipher` only when one is given
// (so that every client uses it; printed); false, with the reason on stderr and the folder
// removed, when it cannot run here.
bool startSshd(const std::string& name, const std::string& cipher = {});
// Stops it and removes the folder.
void stopSshd();
// A value of the fixture's env file (PORT, USER, PASSWORD, DIR, HOME_DIR, LOG, PID, ...).
const std::string& sshd(const std::string& key);
// Our client's login to it, with the test user's password.
SshConnectOptions passwordLogin();
// The benchmark's folder.
const std::filesystem::path& benchFolder();

}  // namespace bench
