#pragma once
// The hosts page's controller, one shared instance that is never removed. It opens a saved
// host as a tab of the left pane and shows the terminal page (newConnectTerm is the one road
// to a new tab: the hosts table, batch connect, the host editor and quick connect use it),
// pings host addresses for the table and fetches the cloud backups for the restore dialog.

#include "core/hosts/hosts_state.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>

class HostServiceLogic;
class IndexLogic;
class MenuLogic;
class PingFlight;
class TermLogic;

class HostsLogic : public std::enable_shared_from_this<HostsLogic> {
public:
    // Registers the workspace, the host store, the menu, the navigation and the account
    // service when they are missing.
    HostsLogic();
    ~HostsLogic();

    // Runs once, when the registry takes this instance: registers the settings controller
    // and starts its silent update check, not awaited.
    void onStart();

    // Starts a left tab for the host (not awaited), selects the menu key "term" and shows
    // "/term"; an id that no stored host has does nothing.
    void newConnectTerm(const QString& id);
    // newConnectTerm for each selected host in ticking order (ids of deleted hosts are
    // skipped), then empties the selection.
    void connectSelectedHosts();

    // The round trip to the address in whole milliseconds, or -1; stored in `pings` as
    // well. A failure of the ping facility prints "Ping error: ", stores nothing and gives
    // -1. While a ping of the address is under way, a second call waits for its result
    // instead of sending another.
    QCoro::Task<int> getPing(QString address);

    // Replaces `clouds` with the service's backups; a failed or malformed reply raises and
    // leaves `clouds` as it was.
    QCoro::Task<> getClouds();

    const std::shared_ptr<HostsState> state;
    const std::shared_ptr<TermLogic> termLogic;
    const std::shared_ptr<HostServiceLogic> hostServiceLogic;
    const std::shared_ptr<MenuLogic> menuLogic;
    const std::shared_ptr<IndexLogic> indexLogic;

private:
    QHash<QString, std::shared_ptr<PingFlight>> _pingsInFlight;
};
