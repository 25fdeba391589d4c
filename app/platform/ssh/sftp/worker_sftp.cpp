#include "platform/ssh/sftp/worker_sftp.h"

#include "platform/ssh/channel_read.h"
#include "platform/ssh/channel_write.h"
#include "platform/ssh/sftp/sftp_client.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ui_thread.h"

#include <algorithm>

namespace {

constexpr int kSftpReadSize = 64 * 1024;
// Requests queued together up to this size leave in one channel write: a batch of reads goes
// to the server in one SSH packet and one send, not one of each per read.
constexpr qsizetype kMergedRequests = 16 * 1024;

}  // namespace

WorkerSftp::WorkerSftp(ChannelHandle channel, QPointer<SftpClient> ui,
                       std::shared_ptr<WindowBudget> budget)
    : _channel(std::move(channel)), _window(std::move(budget)), _ui(std::move(ui)) {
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
    QByteArray packet = writer.finish();
    if (!_outgoing.empty() && _outgoing.back().size() + packet.size() <= kMergedRequests) {
        _outgoing.back().append(packet);
    } else {
        _outgoing.push_back(std::move(packet));
    }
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
        return tellClosed();
    }
    ssh_channel channel = _channel.get();
    _serverWindow = std::max<qint64>(_serverWindow, ssh_channel_window_size(channel));
    bool did = writeQueued(channel, _outgoing) > 0;
    while (_window.readOnto(channel, _incoming, kSftpReadSize) > 0) {
        did = true;
    }
    // The server's diagnostics on the extended stream are of no use to the client.
    dropErrorStream(channel);
    // The whole packets are answered in place and taken away together, so that a buffer of
    // many packets is not moved once for each.
    qsizetype answered = 0;
    try {
        const QByteArrayView incoming(_incoming);
        while (const qsizetype length = completePacketLength(incoming.sliced(answered))) {
            dispatch(incoming.sliced(answered, length));
            answered += length;
            did = true;
        }
    } catch (const SshError&) {
        _closeRequested = true;
    }
    _incoming.remove(0, answered);
    if (_closeRequested || ssh_channel_is_eof(channel) || ssh_channel_is_closed(channel)) {
        close();
        tellClosed();
        did = true;
    }
    return did;
}

void WorkerSftp::dispatch(QByteArrayView packet) {
    // The type and the request id are read from a copy of the head alone.
    constexpr qsizetype kHead = 4 + 1 + 4;
    SftpReader reader(packet.sliced(4, std::min(packet.size(), kHead) - 4).toByteArray());
    const std::uint8_t type = reader.u8();
    if (type == sftp::Version) {
        reader = SftpReader(packet.sliced(4 + 1).toByteArray());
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
    *it->second = SftpResponse{type, packet.sliced(kHead).toByteArray()};
    _pending.erase(it);
}

void WorkerSftp::reportClosed() {
    close();
    // The worker has dropped every job: no transfer is left to end on its own.
    _transfers.clear();
    tellClosed();
}

void WorkerSftp::close() {
    if (!std::exchange(_open, false)) {
        return;
    }
    _pending.clear();
    if (ssh_channel_is_open(_channel.get())) {
        ssh_channel_close(_channel.get());
    }
}

bool WorkerSftp::tellClosed() {
    // The UI ends the transfers still running when it hears of the close; a transfer's own
    // end comes first, after its job has cleaned up (a download's part file removed).
    const bool running = std::any_of(_transfers.begin(), _transfers.end(),
                                     [](const auto& entry) { return !entry.second.expired(); });
    if (_told || running) {
        return false;
    }
    _told = true;
    postToUiThread([ui = _ui] {
        if (ui) {
            ui->deliverClosed();
        }
    });
    return true;
}
