#pragma once
// The observable values of the hosts page. They belong to the one HostsLogic and live as
// long as the process, so the selection, the group filter, the search text, the cached
// pings and the backup list survive leaving the page and coming back to it.

#include "core/common/observable.h"
#include "core/model/replies/syn_v2.h"

#include <QString>

inline const QString kAllGroups = QStringLiteral("all");

class HostsState {
public:
    // The ticked hosts, in ticking order; the bool carries nothing.
    ObservableMap<QString, bool> selectedHosts;
    // A group id, or kAllGroups.
    Observable<QString> groupFilter{kAllGroups};
    // The search field's controller: its text as typed; the field is rebuilt from it.
    Observable<QString> searchController;
    // The search text without the white space around it.
    Observable<QString> keyword;
    // Ping results by address in milliseconds; -1 is no reply.
    ObservableMap<QString, int> pings;
    Observable<bool> openSync{false};
    // The cloud backups last fetched, in the service's order.
    ObservableList<SynV2> clouds;
};
