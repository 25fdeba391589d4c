/*
 * Copies the known-hosts lines of the server's port to the relay's port in the same file, then
 * returns options that connect to the relay.
 */
#include "relay_link.h"

#include <fstream>
#include <string>

namespace ssh_test {

SshConnectOptions throughRelay(SshConnectOptions options, const bench::DelayRelay& relay) {
    // The closing space keeps port 22 from matching a line for port 2222.
    const std::string own = "[127.0.0.1]:" + std::to_string(options.port) + " ";
    std::ifstream in(options.knownHostsPath.toStdString());
    std::string added;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(own)) {
            added += "[127.0.0.1]:" + std::to_string(relay.port()) + " " + line.substr(own.size()) +
                     "\n";
        }
    }
    in.close();
    std::ofstream(options.knownHostsPath.toStdString(), std::ios::app) << added;
    options.port = relay.port();
    return options;
}

}  // namespace ssh_test
