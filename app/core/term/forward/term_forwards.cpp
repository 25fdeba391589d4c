/*
 * Owns a tab's running rules as child objects and reports their state to the host's shared
 * statuses. start runs a new rule through _run, while renewRemote and handTo send remote rules
 * through _renew, which can repeat the request. The child list is the only record of what runs, so
 * handing a rule over means giving it a new parent, and handTo has to come before closeAll, which
 * deletes the children.
 */
#include "core/term/forward/term_forwards.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/model/records/forward_model.h"
#include "core/term/forward/forward_error.h"
#include "core/term/forward/local_forward.h"
#include "core/term/forward/remote_forward.h"

#include <QCoroTimer>
#include <QPointer>

#include <chrono>

namespace {

// The server lets go of a closed connection's ports soon after it closes; these bound the
// wait to some seconds.
constexpr auto kRefusedPause = std::chrono::milliseconds(200);
// With 50 retries _renew asks at most 51 times, and the 50 pauses of 200 ms add up to 10 seconds.
constexpr int kRefusedRetries = 50;

}  // namespace

TermForwards::TermForwards(const QString& hostId, ClientSource client)
    : statuses(ForwardStatuses::ofHost(hostId)), _client(std::move(client)) {}

TermForwards::~TermForwards() = default;

QCoro::Task<> TermForwards::start(std::shared_ptr<ForwardModel> rule) {
    const QPointer<TermForwards> self(this);
    const std::shared_ptr<ForwardStatuses> shown = statuses;
    try {
        co_await _run(rule);
    } catch (const ForwardError& error) {
        // The tab can close during the wait, and a failure must not be recorded under a holder
        // that is gone.
        if (self) {
            shown->failed(rule->uuid, self.data(), error.message());
        }
        throw;
    }
}

QCoro::Task<> TermForwards::_run(std::shared_ptr<ForwardModel> rule) {
    if (rule->type == ForwardModel::kLocalForward) {
        // It has no parent while listen can still throw: the unique_ptr then deletes it, and no
        // child is left that findChildren would take for a running rule.
        auto local = std::make_unique<LocalForward>(_client, nullptr);
        local->listen(*rule);
        local.release()->setParent(this);
        statuses->listening(rule->uuid, this);
        co_return;
    }
    // Closing the tab while the server answers deletes the rule, which ends the request.
    const QPointer<RemoteForward> remote = new RemoteForward(*rule, _client, this);
    try {
        co_await remote->request();
    } catch (const ForwardError&) {
        delete remote.data();
        throw;
    }
    // Gone when the tab closed during the request: what its close stopped stays stopped.
    if (remote) {
        statuses->listening(rule->uuid, this);
    }
}

void TermForwards::startSaved(const QList<std::shared_ptr<ForwardModel>>& rules) {
    printLine(QString::number(rules.size()));
    for (const auto& rule : rules) {
        runDetached(_startSaved(this, rule));
    }
}

QCoro::Task<> TermForwards::_startSaved(QPointer<TermForwards> self,
                                        std::shared_ptr<ForwardModel> rule) {
    if (!self) {
        co_return;
    }
    try {
        co_await self->start(rule);
    } catch (const ForwardError& error) {
        // Failed is also what a remote rule gives without a connection or on an SSH error, so
        // those are thrown on to runDetached as well.
        if (error.kind() == ForwardError::Kind::Failed) {
            throw;
        }
        printLine(error.message());
    }
}

void TermForwards::renewRemote() {
    // Local rules are left out because they ask _client anew for each connection.
    for (RemoteForward* rule : findChildren<RemoteForward*>(Qt::FindDirectChildrenOnly)) {
        runDetached(_renew(this, rule, 0));
    }
}

QCoro::Task<> TermForwards::_renew(QPointer<TermForwards> self, QPointer<RemoteForward> rule,
                                   int retries) {
    if (!rule) {
        co_return;
    }
    const QString ruleId = rule->ruleId;
    QString failure;
    for (int attempt = 0;; ++attempt) {
        // Cleared on each round, or the refusal of an earlier try would be reported after a later
        // one succeeds.
        failure.clear();
        bool refused = false;
        try {
            co_await rule->request();
        } catch (const ForwardError& error) {
            failure = error.message();
            refused = error.kind() == ForwardError::Kind::Refused;
        }
        if (!self || !rule) {
            co_return;
        }
        if (!refused || attempt >= retries) {
            break;
        }
        co_await QCoro::sleepFor(kRefusedPause);
        if (!self || !rule) {
            co_return;
        }
    }
    if (failure.isEmpty()) {
        self->statuses->listening(ruleId, self.data());
    } else {
        printLine(failure);
        self->statuses->failed(ruleId, self.data(), failure);
    }
}

void TermForwards::handTo(TermForwards& heir) {
    for (LocalForward* rule : findChildren<LocalForward*>(Qt::FindDirectChildrenOnly)) {
        // The listening socket moves with its object, so the port stays bound throughout the
        // handover.
        rule->carryThrough(heir._client);
        rule->setParent(&heir);
        heir.statuses->listening(rule->ruleId(), &heir);
    }
    for (RemoteForward* rule : findChildren<RemoteForward*>(Qt::FindDirectChildrenOnly)) {
        // Comes before _renew, which starts at once and asks the rule's _client for the connection
        // to use.
        rule->carryThrough(heir._client);
        rule->setParent(&heir);
        runDetached(_renew(&heir, rule, kRefusedRetries));
    }
}

void TermForwards::closeAll() {
    qDeleteAll(children());
    statuses->stopAll(this);
}
