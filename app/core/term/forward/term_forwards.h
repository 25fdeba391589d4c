#pragma once
// The port-forward rules a tab runs, each from its start until the tab closes: a local rule's
// listener carries each new connection through the tab's SSH client of that moment, so it
// survives a reconnect; a remote rule lives on the connection it was asked on, so a
// reconnect asks the new one again. A closing tab hands its rules to another open tab of the
// same host, whose own start of each found the port taken: the listeners go on through its
// client, and the remote rules are asked of it again, until the server has let go of the
// closing connection's ports. Closing the last one ends every listener and remote forward,
// which frees their ports. Each start,
// handover and close tells the host's statuses whether the rule listens.

#include "core/term/forward/forward_status.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class ForwardModel;
class RemoteForward;
class SshClient;

class TermForwards : public QObject {
    Q_OBJECT
public:
    using ClientSource = std::function<std::shared_ptr<SshClient>()>;

    TermForwards(const QString& hostId, ClientSource client);
    ~TermForwards() override;

    // Completes once the rule runs (bound here, or granted by the server); ForwardError when
    // it cannot start, and then nothing of it stays.
    QCoro::Task<> start(std::shared_ptr<ForwardModel> rule);
    // A session's saved rules: prints their number and starts each without waiting. A bad
    // rule and the server's refusal print a line; a rule that cannot be bound goes to the
    // uncaught-error route.
    void startSaved(const QList<std::shared_ptr<ForwardModel>>& rules);
    // The tab's client was replaced: the remote rules ask the new one.
    void renewRemote();
    // The rules go on in `heir`, through its client.
    void handTo(TermForwards& heir);
    void closeAll();

    const std::shared_ptr<ForwardStatuses> statuses;

private:
    static QCoro::Task<> _startSaved(QPointer<TermForwards> self,
                                     std::shared_ptr<ForwardModel> rule);
    QCoro::Task<> _run(std::shared_ptr<ForwardModel> rule);
    // Asks the server again for the rule; a refusal is asked again `retries` times, a pause
    // apart, while the port may still be held by a connection that is closing.
    static QCoro::Task<> _renew(QPointer<TermForwards> self, QPointer<RemoteForward> rule,
                                int retries);

    const ClientSource _client;
};
