#include "platform/ssh/sftp/worker_sftp.h"

#include "platform/ssh/channel_write.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ui_thread.h"

namespace {

constexpr int kSftpReadSize = 64 * 1024;

}  // namespace

WorkerSftp::WorkerSftp(ChannelHandle channel, QPointer<SftpClient> ui)
    : _channel(std::move(channel)), _ui(std::move(ui)) {
    _outgoing.push_back(SftpWriter(sftp::Init).u32(sftp::kProtocolVersion).finish());
}

PendingResponse WorkerSftp::request(sftp::PacketType type,
                                    const std::function<void(SftpWriter&)>& arguments) {
    auto pending = std::make_shared<std::optional<SftpResponse>>();
    if (!_open) {
        return pending;
    }
    const std::uint32_t id = ++_lastId;
    SftpWriter writer(type);
    writer.u32(id);
    arguments(writer);
    _outgoing.push_back(writer.finish());
    _pending[id] = pending;
    return pending;
}

void WorkerSftp::addTransfer(int id, std::shared_ptr<TransferControl> control) {
    std::erase_if(_transfers, [](const auto& entry) { return entry.second.expired(); });
    _transfers[id] = control;
}

std::shared_ptr<TransferControl> WorkerSftp::transfer(int id) const {
    auto it = _transfers.find(id);
    return it == _transfers.end() ? nullptr : it->second.lock();
}

bool WorkerSftp::service() {
    if (!_open) {
        return false;
    }
    ssh_channel channel = _channel.get();
    bool did = writeQueued(channel, _outgoing) > 0;
    char buffer[kSftpReadSize];
    int n = 0;
    while ((n = ssh_channel_read_nonblocking(channel, buffer, sizeof buffer, 0)) > 0) {
        _incoming.append(buffer, n);
        did = true;
    }
    // The server's diagnostics on the extended stream are of no use to the client.
    while (ssh_channel_read_nonblocking(channel, buffer, sizeof buffer, 1) > 0) {
    }
    try {
        while (const qsizetype length = completePacketLength(_incoming)) {
            dispatch(_incoming.left(length));
            _incoming.remove(0, length);
            did = true;
        }
    } catch (const SshError&) {
        _closeRequested = true;
    }
    if (_closeRequested || ssh_channel_is_eof(channel) || ssh_channel_is_closed(channel)) {
        reportClosed();
        did = true;
    }
    return did;
}

void WorkerSftp::dispatch(const QByteArray& packet) {
    SftpReader reader(packet.mid(4));
    const std::uint8_t type = reader.u8();
    if (type == sftp::Version) {
        const std::uint32_t version = reader.u32();
        // Extension pairs of name and data follow the version.
        while (!reader.atEnd()) {
            QByteArray name = reader.string();
            reader.string();
            _extensions.insert(std::move(name));
        }
        _version = version;
        return;
    }
    const std::uint32_t id = reader.u32();
    auto it = _pending.find(id);
    if (it == _pending.end()) {
        return;
    }
    *it->second = SftpResponse{type, packet.mid(4 + 1 + 4)};
    _pending.erase(it);
}

void WorkerSftp::reportClosed() {
    if (!_open) {
        return;
    }
    _open = false;
    _pending.clear();
    if (ssh_channel_is_open(_channel.get())) {
        ssh_channel_close(_channel.get());
    }
    postToUiThread([ui = _ui] {
        if (ui) {
            ui->deliverClosed();
        }
    });
}
