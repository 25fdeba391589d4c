#pragma once
// A running local rule: a listening socket of this machine whose connections are carried,
// one forwarded connection each, to a host and port seen from the server. Connections are
// taken one at a time: the next waits until the previous one's channel is open or refused.
// A refused channel, or one asked of a connection that has ended, closes only that
// connection (with a console line); the listener goes on until this object is destroyed.

#include "platform/ssh/ssh_client.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <functional>
#include <memory>

class ForwardModel;

class LocalForward : public QObject {
    Q_OBJECT
public:
    // The SSH client to ask for each new connection's channel: the tab's client of the
    // moment, which a reconnect replaces.
    using ClientSource = std::function<std::shared_ptr<SshClient>()>;

    LocalForward(ClientSource client, QObject* parent);

    // Binds the rule's local address and port; ForwardError when the rule is bad or the
    // address cannot be bound.
    void listen(const ForwardModel& rule);
    quint16 port() const { return _server.serverPort(); }
    const QString& ruleId() const { return _ruleId; }
    // Later connections go through this client source instead: another tab of the host
    // carries the rule on once the tab that started it closes.
    void carryThrough(ClientSource client) { _client = std::move(client); }

private:
    void _takeNext();
    static QCoro::Task<> _open(QPointer<LocalForward> self, QPointer<QTcpSocket> socket,
                               std::shared_ptr<SshClient> client, QString host, quint16 port);

    ClientSource _client;
    QTcpServer _server;
    QString _ruleId;
    QString _targetHost;
    quint16 _targetPort = 0;
    bool _opening = false;
};
