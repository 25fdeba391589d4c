#pragma once
// The worker's side of an SFTP session: our own SFTP version 3 client over a subsystem
// channel of the connection, in non-blocking mode (libssh 0.10's SFTP calls block and want
// a blocking session, which would stall every other channel of the connection). Requests
// are sent at once and answered by id, so a transfer keeps many reads or writes in flight,
// and a server that takes long over one request holds up nothing but that request.

#include "platform/ssh/sftp/sftp_wire.h"
#include "platform/ssh/ssh_worker.h"
#include "platform/ssh/worker_channel.h"
#include "platform/ssh/worker_service.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class SftpClient;

struct SftpResponse {
    std::uint8_t type = 0;
    QByteArray payload;  // what follows the request id
};
using PendingResponse = std::shared_ptr<std::optional<SftpResponse>>;

// The user's say over a running transfer, set by commands from the UI thread.
struct TransferControl {
    bool paused = false;
    bool aborted = false;
};

class WorkerSftp : public WorkerService {
public:
    WorkerSftp(ChannelHandle channel, QPointer<SftpClient> ui,
               std::shared_ptr<WindowBudget> budget);

    // Sends a request of `type`; `arguments` writes what follows the id.
    PendingResponse request(sftp::PacketType type,
                            const std::function<void(SftpWriter&)>& arguments);
    bool isOpen() const { return _open; }
    // The server's version once its answer to our INIT has come.
    std::optional<std::uint32_t> version() const { return _version; }
    // Whether the server's version answer named the extension.
    bool offers(const QByteArray& extension) const { return _extensions.contains(extension); }

    // How much a transfer may keep in flight: a download's reads are answered within our
    // window, an upload's writes go as the server's window allows.
    qint64 window() const { return _window.size(); }
    qint64 serverWindow() const { return _serverWindow; }

    void addTransfer(int id, std::shared_ptr<TransferControl> control);
    std::shared_ptr<TransferControl> transfer(int id) const;
    void requestClose() { _closeRequested = true; }

    bool service() override;
    bool finished() const override { return _told; }
    void reportClosed() override;

private:
    void dispatch(QByteArrayView packet);
    void close();
    // Tells the UI thread of the close once no transfer is running; true when it did.
    bool tellClosed();

    ChannelHandle _channel;
    ChannelWindow _window;
    QPointer<SftpClient> _ui;
    // What came from the server and is not yet a whole packet.
    QByteArray _incoming;
    std::deque<QByteArray> _outgoing;
    std::map<std::uint32_t, PendingResponse> _pending;
    std::map<int, std::weak_ptr<TransferControl>> _transfers;
    // The most the server's window has held: what it grants when all we sent is taken.
    qint64 _serverWindow = 0;
    std::uint32_t _lastId = 0;
    std::optional<std::uint32_t> _version;
    std::set<QByteArray> _extensions;
    bool _open = true;
    bool _told = false;
    bool _closeRequested = false;
};
