#include "platform/ssh/sftp/remote_part_leftovers.h"

#include <QHash>
#include <QSet>

#include <mutex>

namespace {

struct Leftovers {
    std::mutex mutex;
    QHash<QByteArray, QSet<QByteArray>> byServer;
};

// Never destroyed: a worker may drop its upload while the process exits.
Leftovers& leftovers() {
    static Leftovers* const instance = new Leftovers;
    return *instance;
}

QByteArray sessionOption(ssh_session session, ssh_options_e option) {
    char* value = nullptr;
    if (ssh_options_get(session, option, &value) != SSH_OK || !value) {
        return {};
    }
    QByteArray text(value);
    ssh_string_free_char(value);
    return text;
}

}  // namespace

QByteArray serverOf(ssh_session session) {
    unsigned int port = 0;
    ssh_options_get_port(session, &port);
    return sessionOption(session, SSH_OPTIONS_USER) + '@' +
           sessionOption(session, SSH_OPTIONS_HOST) + ':' + QByteArray::number(port);
}

UploadPartOnServer::UploadPartOnServer(QByteArray server) : _server(std::move(server)) {}

UploadPartOnServer::~UploadPartOnServer() {
    if (_path.isEmpty()) {
        return;
    }
    Leftovers& all = leftovers();
    const std::lock_guard lock(all.mutex);
    all.byServer[_server].insert(_path);
}

QList<QByteArray> uploadPartLeftovers(const QByteArray& server) {
    Leftovers& all = leftovers();
    const std::lock_guard lock(all.mutex);
    return all.byServer.value(server).values();
}

void forgetUploadPartLeftover(const QByteArray& server, const QByteArray& path) {
    Leftovers& all = leftovers();
    const std::lock_guard lock(all.mutex);
    const auto found = all.byServer.find(server);
    if (found == all.byServer.end()) {
        return;
    }
    found->remove(path);
    if (found->isEmpty()) {
        all.byServer.erase(found);
    }
}
