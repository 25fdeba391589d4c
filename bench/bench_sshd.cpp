#include "bench_sshd.h"

#include <QCoreApplication>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>

namespace bench {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string>& values() {
    static std::map<std::string, std::string> env;
    return env;
}

fs::path& folder() {
    static fs::path path;
    return path;
}

fs::path script() {
    return fs::path(KORVANE_SOURCE_DIR) / "scripts/fixtures/sshd";
}

int linesHolding(const fs::path& file, const std::string& text) {
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

bool start(const std::string& name) {
    folder() = fs::temp_directory_path() / ("korvane-" + name + "-" + std::to_string(getpid()));
    fs::create_directories(folder());
    const fs::path dir = folder() / "sshd";
    if (std::system((script().string() + " start " + dir.string() + " >/dev/null").c_str()) != 0) {
        return false;
    }
    std::ifstream env(dir / "env");
    for (std::string line; std::getline(env, line);) {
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
    std::ofstream(fs::path(sshd("DIR")) / "sshd_config", std::ios::app)
        << "Ciphers " << cipher << "\n";
    const fs::path log = sshd("LOG");
    const int listening = linesHolding(log, "Server listening");
    kill(pid_t(std::stoi(sshd("PID"))), SIGHUP);
    for (int attempt = 0; attempt < 100 && linesHolding(log, "Server listening") <= listening;
         ++attempt) {
        usleep(100000);
    }
    return linesHolding(log, "Server listening") > listening;
}

}  // namespace

void spinUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void wakeEventLoop() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

std::string cipherOption(int argc, char** argv) {
    const std::string option = "--cipher=";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(option)) {
            return argv[i] + option.size();
        }
    }
    return "aes128-gcm@openssh.com";
}

bool startSshd(const std::string& name, const std::string& cipher) {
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
    std::system((script().string() + " stop " + (folder() / "sshd").string()).c_str());
    fs::remove_all(folder());
}

const std::string& sshd(const std::string& key) {
    return values()[key];
}

SshConnectOptions passwordLogin() {
    SshConnectOptions options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = std::stoi(sshd("PORT"));
    options.user = QString::fromStdString(sshd("USER"));
    options.knownHostsPath = QString::fromStdString(sshd("DIR") + "/known_hosts");
    options.login.password = QString::fromStdString(sshd("PASSWORD"));
    return options;
}

const fs::path& benchFolder() {
    return folder();
}

}  // namespace bench
