#pragma once
// The loopback sshd of a benchmark: the test fixture started in a temporary folder of the
// benchmark's own (it needs root), its settings read from the env file it writes.

#include <filesystem>
#include <string>

namespace bench {

// Starts the server in <temp>/korvane-<name>-<pid>; false when it cannot run here.
bool startSshd(const std::string& name);
// Then has the server allow `cipher` only, so that every client uses it; false when the
// server did not take it.
bool allowOnlyCipher(const std::string& cipher);
// Stops it and removes the folder.
void stopSshd();
// A value of the fixture's env file (PORT, USER, PASSWORD, DIR, HOME_DIR, LOG, PID, ...).
const std::string& sshd(const std::string& key);
// The benchmark's folder.
const std::filesystem::path& benchFolder();

}  // namespace bench
