/*
 * Opens saved hosts as terminal tabs, shares pings between callers and fetches the cloud backups.
 * Opening a host starts its tab without waiting, then moves the menu and the navigation to the
 * terminal page. A ping is entered in _pingsInFlight before it is awaited, so later calls for that
 * address wait on the entry; the first call takes it out and wakes them with the result. Backups
 * are gathered in a local list that replaces the shown one only after the last element has parsed.
 */
#include "core/hosts/hosts_logic.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/common/instance_registry.h"
#include "core/configs/configs_logic.h"
#include "core/http/api/user_api.h"
#include "core/index/index_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/menu/menu_logic.h"
#include "core/term/term_logic.h"
#include "platform/ping/ping.h"

#include <QCoroSignal>

#include <stdexcept>

// A ping under way: the calls that wait for it learn its result here.
class PingFlight : public QObject {
    Q_OBJECT
public:
    bool hasLanded() const { return _landed; }
    int result() const { return _result; }

    // The result is set before the signal because a waiter may resume inside the emit and read it
    // at once.
    void land(int result) {
        _result = result;
        _landed = true;
        emit landed();
    }

signals:
    void landed();

private:
    bool _landed = false;
    int _result = -1;
};

HostsLogic::HostsLogic()
    : state(std::make_shared<HostsState>()),
      termLogic(InstanceRegistry::findOrPut<TermLogic>()),
      hostServiceLogic(InstanceRegistry::findOrPut<HostServiceLogic>()),
      menuLogic(InstanceRegistry::findOrPut<MenuLogic>()),
      indexLogic(InstanceRegistry::findOrPut<IndexLogic>()) {
    InstanceRegistry::findOrPut<UserServiceLogic>();
}

HostsLogic::~HostsLogic() = default;

void HostsLogic::onStart() {
    // The first start of the hosts page is the program's start: a silent update check.
    runDetached(InstanceRegistry::findOrPut<ConfigsLogic>()->checkUpdate(false));
}

void HostsLogic::newConnectTerm(const QString& id) {
    std::shared_ptr<HostModel> host = hostServiceLogic->getHostById(id);
    if (!host) {
        return;
    }
    runDetached(termLogic->createTerm(std::move(host), PaneSide::Left));
    menuLogic->selectMenu(QStringLiteral("term"));
    indexLogic->navigate(QStringLiteral("/term"));
}

void HostsLogic::connectSelectedHosts() {
    for (const QString& id : state->selectedHosts.keys()) {
        newConnectTerm(id);
    }
    state->selectedHosts.clear();
}

QCoro::Task<int> HostsLogic::getPing(QString address) {
    // Keeps this object alive across the awaits; unlike shared_from_this, it gives null instead of
    // raising when no shared_ptr owns the object.
    const auto alive = weak_from_this().lock();
    if (const std::shared_ptr<PingFlight> flight = _pingsInFlight.value(address)) {
        // A signal emitted before the wait began would be missed, and the wait would never end.
        if (!flight->hasLanded()) {
            co_await qCoro(flight.get(), &PingFlight::landed);
        }
        co_return flight->result();
    }
    const auto flight = std::make_shared<PingFlight>();
    _pingsInFlight.insert(address, flight);
    int result = -1;
    try {
        QCoro::Task<int> ping = pingOnce(address);
        result = co_await std::move(ping);
        state->pings.insert(address, result);
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Ping error: ") + QString::fromUtf8(error.what()));
        // Needed although -1 is the starting value: the insert may be what raised, after `result`
        // was set.
        result = -1;
    }
    // Taken out before the waiters wake, so one that pings again at once starts a new ping. The
    // local `flight` keeps the object alive for them.
    _pingsInFlight.remove(address);
    flight->land(result);
    co_return result;
}

QCoro::Task<> HostsLogic::getClouds() {
    const auto keep = state;
    QCoro::Task<std::optional<OrderedJson>> request = UserApi::getClouds();
    const std::optional<OrderedJson> reply = co_await std::move(request);
    if (!reply) {
        throw std::runtime_error("The cloud backups could not be fetched");
    }
    // A reply that is no object yields end() as well, so one test covers it and a missing "data".
    const auto data = reply->is_object() ? reply->find("data") : reply->end();
    if (data == reply->end() || !data->is_array()) {
        throw std::runtime_error("The list of cloud backups holds no array under \"data\"");
    }
    QList<SynV2> clouds;
    for (const OrderedJson& element : *data) {
        clouds.append(SynV2::fromJson(element));
    }
    keep->clouds.replace(std::move(clouds));
}

#include "hosts_logic.moc"
