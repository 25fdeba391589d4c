#pragma once
// A running remote rule: the server listens on a host and port for us, and each connection
// made there is carried to an address and port of this machine, one forwarded connection
// each, taken one at a time. A connection that cannot be made here closes only that channel
// (with a console line). The server stops listening when this object is destroyed, and when
// the connection it was asked on ends; request() asks again, on the client of that moment.

#include "platform/ssh/ssh_client.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ForwardModel;
class SshRemoteForward;

class RemoteForward : public QObject {
    Q_OBJECT
public:
    using ClientSource = std::function<std::shared_ptr<SshClient>()>;

    // ForwardError when a port of the rule is bad.
    RemoteForward(const ForwardModel& rule, ClientSource client, QObject* parent);
    ~RemoteForward() override;

    // Asks the server to listen, ending what an earlier request got; completes once the
    // server has granted the port, or with ForwardError when it refuses ("Failed to forward
    // remote port") or there is no connection.
    QCoro::Task<> request();
    // Later requests go through this client source instead: another tab of the host carries
    // the rule on once the tab that asked for it closes.
    void carryThrough(ClientSource client) { _client = std::move(client); }
    const QString ruleId;

private:
    static QCoro::Task<> _serve(QPointer<RemoteForward> self,
                                std::shared_ptr<SshRemoteForward> forward, QString address,
                                quint16 port);
    static QCoro::Task<> _carry(QPointer<RemoteForward> self, std::shared_ptr<SshChannel> channel,
                                QString address, quint16 port);

    ClientSource _client;
    QString _remoteHost;
    quint16 _remotePort = 0;
    QString _localAddress;
    quint16 _localPort = 0;
    std::shared_ptr<SshRemoteForward> _forward;
};
