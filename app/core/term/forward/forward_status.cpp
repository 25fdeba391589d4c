/*
 * Keeps one table of rule states per host, shared by those who ask for the same host id. Holders
 * report through listening, failed and stopAll; a holder is an opaque pointer, only compared or
 * used as a key. An entry records who listens and which holders failed, _statusOf reduces that to
 * one status, and _change notifies when a status differs.
 */
#include "core/term/forward/forward_status.h"

std::shared_ptr<ForwardStatuses> ForwardStatuses::ofHost(const QString& hostId) {
    // Weak: the statuses of a host whose tabs are all gone go with them.
    static QHash<QString, std::weak_ptr<ForwardStatuses>> hosts;
    // A missing host and one whose statuses have expired both lock to null, and the insert below
    // replaces the stale entry.
    if (std::shared_ptr<ForwardStatuses> shared = hosts.value(hostId).lock()) {
        return shared;
    }
    auto made = std::make_shared<ForwardStatuses>();
    hosts.insert(hostId, made);
    return made;
}

ForwardStatus ForwardStatuses::of(const QString& ruleId) const {
    return _statusOf(_entries.value(ruleId));
}

ForwardStatus ForwardStatuses::_statusOf(const Entry& entry) {
    // A listener outranks failures: if one holder listens and another failed, the rule counts as
    // listening.
    if (entry.listener) {
        return {ForwardStatus::Kind::Listening, {}};
    }
    if (!entry.failures.isEmpty()) {
        return {ForwardStatus::Kind::NotListening, *entry.failures.cbegin()};
    }
    return {};
}

template <class Change>
void ForwardStatuses::_change(Change change) {
    // An entry made by the change is missing here and is compared with a default status. The
    // changes never remove entries, so going through the present ones finds each difference.
    QHash<QString, ForwardStatus> before;
    for (auto it = _entries.cbegin(); it != _entries.cend(); ++it) {
        before.insert(it.key(), _statusOf(it.value()));
    }
    change();
    for (auto it = _entries.cbegin(); it != _entries.cend(); ++it) {
        if (before.value(it.key()) != _statusOf(it.value())) {
            notify();
            return;
        }
    }
}

void ForwardStatuses::listening(const QString& ruleId, const void* holder) {
    _change([&] {
        Entry& entry = _entries[ruleId];
        entry.listener = holder;
        entry.failures.remove(holder);
    });
}

void ForwardStatuses::failed(const QString& ruleId, const void* holder, const QString& reason) {
    _change([&] {
        Entry& entry = _entries[ruleId];
        // A failure of another holder leaves the current listener in place.
        if (entry.listener == holder) {
            entry.listener = nullptr;
        }
        entry.failures.insert(holder, reason);
    });
}

void ForwardStatuses::stopAll(const void* holder) {
    _change([&] {
        for (Entry& entry : _entries) {
            if (entry.listener == holder) {
                entry.listener = nullptr;
            }
            // The emptied entry stays in the table, so _change can see its status fall back.
            entry.failures.remove(holder);
        }
    });
}
