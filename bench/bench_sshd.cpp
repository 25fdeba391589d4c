/*
 * Starts and stops a private sshd through the fixture script and gives benchmarks what they need
 * to reach it. The state lives in function-local statics: the env values, the server's core list
 * with its parsed set, and the folder. takeServerCores has to come before startSshd for the cores
 * to apply, and the login and known_hosts helpers work only after startSshd has read the env file.
 * The rest waits on the Qt event loop and moves threads between cores.
 */
#include "bench_sshd.h"

#include <QCoreApplication>

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string>& values() {
    static std::map<std::string, std::string> env;
    return env;
}

// Empty means that no cores were given, which startSshd, moveToServerCores and
// spreadOverServerCores each test.
std::string& serverCores() {
    static std::string list;
    return list;
}

cpu_set_t& serverCoreSet() {
    static cpu_set_t set;
    return set;
}

fs::path& folder() {
    static fs::path path;
    return path;
}

fs::path script() {
    return fs::path(KORVANE_SOURCE_DIR) / "scripts/fixtures/sshd";
}

// A file that cannot be opened counts as 0 lines.
int linesHolding(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

bool start(const std::string& name) {
    // The process id keeps benchmarks that run at the same time in separate folders.
    folder() = fs::temp_directory_path() / ("korvane-" + name + "-" + std::to_string(getpid()));
    fs::create_directories(folder());
    const fs::path dir = folder() / "sshd";
    // The list was parsed as numbers, commas and dashes, so it is safe on the command line.
    const std::string onCores = serverCores().empty() ? "" : "taskset -c " + serverCores() + " ";
    // With cores 4-5 this reads "taskset -c 4-5 <script> start <folder>/sshd"; child processes
    // inherit the affinity, so the server stays on those cores.
    const std::string command = onCores + script().string() + " start " + dir.string();
    if (std::system((command + " >/dev/null").c_str()) != 0) {
        return false;
    }
    std::ifstream env(dir / "env");
    for (std::string line; std::getline(env, line);) {
        // Only the first "=" splits a line, so a value may itself contain "=".
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            values()[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return !values().count("UNAVAILABLE") && values().count("PORT");
}

// The fixture names no cipher, so the added line is the only one, and sshd reads its
// configuration again on a hangup.
bool allowOnlyCipher(const std::string& cipher) {
    // The temporary stream closes at the end of this statement, so the line is in the file before
    // the signal makes sshd read it.
    std::ofstream(fs::path(sshd("DIR")) / "sshd_config", std::ios::app)
        << "Ciphers " << cipher << "\n";
    const fs::path log = sshd("LOG");
    // Counted before the signal: only a higher count afterwards shows that the server is listening
    // again.
    const int listening = linesHolding(log, "Server listening");
    kill(pid_t(std::stoi(sshd("PID"))), SIGHUP);
    // Waits at most about 10 seconds, 100 naps of 0.1 s.
    for (int attempt = 0; attempt < 100 && linesHolding(log, "Server listening") <= listening;
         ++attempt) {
        usleep(100000);
    }
    return linesHolding(log, "Server listening") > listening;
}

}  // namespace

// The condition is tested before the first sleep, so one that already holds returns at once.
void spinUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void wakeEventLoop() {
    // The empty call is queued as an event, so a wake-up posted just before the loop goes to sleep
    // is not lost.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

// For "1,3-4" the first turn sets core 1 and steps over the comma, the second reads 3, the dash
// and 4 and sets both. An empty list sets nothing and fails the final count.
bool parseCores(const std::string& list, cpu_set_t& set) {
    CPU_ZERO(&set);
    size_t at = 0;
    while (at < list.size()) {
        // Digits only: std::stoi alone would take a sign or white space before them.
        const auto number = [&](int& value) {
            size_t used = 0;
            if (at >= list.size() || !std::isdigit(static_cast<unsigned char>(list[at]))) {
                return false;
            }
            // std::stoi throws when the number does not fit an int; that too makes the list
            // invalid.
            try {
                value = std::stoi(list.substr(at), &used);
            } catch (const std::exception&) {
                return false;
            }
            at += used;
            return true;
        };
        int first = 0;
        if (!number(first)) {
            return false;
        }
        int last = first;
        if (at < list.size() && list[at] == '-') {
            ++at;
            if (!number(last)) {
                return false;
            }
        }
        // A backward range such as "5-4" is refused, and since first <= last, checking last alone
        // keeps both ends within the set.
        if (last < first || last >= CPU_SETSIZE) {
            return false;
        }
        for (int core = first; core <= last; ++core) {
            CPU_SET(core, &set);
        }
        if (at < list.size() && list[at++] != ',') {
            return false;
        }
    }
    return CPU_COUNT(&set) > 0;
}

bool takeServerCores(const std::string& list) {
    serverCores() = list;
    if (!parseCores(serverCores(), serverCoreSet())) {
        std::fprintf(stderr, "not a list of cores: %s\n", list.c_str());
        return false;
    }
    std::printf("the server runs on cores %s\n", serverCores().c_str());
    return true;
}

void moveToServerCores() {
    if (!serverCores().empty()) {
        sched_setaffinity(0, sizeof(cpu_set_t), &serverCoreSet());
    }
}

// Adds to the thread's present cores instead of replacing them: a thread on 0-1 with server cores
// 4-5 may then run on all four.
void spreadOverServerCores() {
    cpu_set_t cores;
    if (!serverCores().empty() && sched_getaffinity(0, sizeof cores, &cores) == 0) {
        CPU_OR(&cores, &cores, &serverCoreSet());
        sched_setaffinity(0, sizeof cores, &cores);
    }
}

bool startSshd(const std::string& name, const std::string& cipher) {
    // The cipher step needs DIR, LOG and PID from the env file, so it runs only after a successful
    // start. If either step fails, stopSshd clears up what was begun.
    if (start(name) && (cipher.empty() || allowOnlyCipher(cipher))) {
        if (!cipher.empty()) {
            std::printf("cipher %s, the only one the server allows\n", cipher.c_str());
        }
        return true;
    }
    std::fprintf(stderr, "%s: the loopback sshd cannot run here (it needs root)\n", name.c_str());
    stopSshd();
    return false;
}

void stopSshd() {
    // The script runs before the folder is removed, because the directory it is given lies inside
    // that folder.
    std::system((script().string() + " stop " + (folder() / "sshd").string()).c_str());
    fs::remove_all(folder());
}

// A key that the env file did not set gives an empty string.
const std::string& sshd(const std::string& key) {
    return values()[key];
}

SshConnectOptions passwordLogin(uint16_t port) {
    SshConnectOptions options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = port != 0 ? port : std::stoi(sshd("PORT"));
    options.user = QString::fromStdString(sshd("USER"));
    // Host keys are looked up in the fixture's own file, the one trustServerOnPort extends.
    options.knownHostsPath = QString::fromStdString(sshd("DIR") + "/known_hosts");
    options.login.password = QString::fromStdString(sshd("PASSWORD"));
    return options;
}

void trustServerOnPort(uint16_t port) {
    const fs::path file = fs::path(sshd("DIR")) / "known_hosts";
    // The closing space makes the port match whole: 222 does not match an entry for 2222.
    const std::string own = "[127.0.0.1]:" + sshd("PORT") + " ";
    std::vector<std::string> added;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(own)) {
            added.push_back("[127.0.0.1]:" + std::to_string(port) + " " + line.substr(own.size()));
        }
    }
    in.close();
    std::ofstream out(file, std::ios::app);
    for (const std::string& line : added) {
        out << line << "\n";
    }
}

const fs::path& benchFolder() {
    return folder();
}

}  // namespace bench
