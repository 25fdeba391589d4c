#pragma once
// Whether each port-forward rule of a host listens, shared by all the host's tabs: only one
// of them can hold a rule's listener, and the others' failed starts must not hide it. A rule
// listens while a tab holds it; else it does not while a tab's start of it failed; else it
// is stopped. A tab's close takes back what it holds, after handing on what another tab
// carries.

#include "core/common/observable.h"

#include <QHash>
#include <QString>

#include <memory>

struct ForwardStatus {
    enum class Kind {
        Listening,     // bound here, or granted by the server
        NotListening,  // its start failed; the reason says why
        Stopped,       // not started, or ended with the host's last tab
    };
    Kind kind = Kind::Stopped;
    QString reason;

    bool operator==(const ForwardStatus&) const = default;
};

class ForwardStatuses : public ObservableSignal {
    Q_OBJECT
public:
    // The statuses of the host's rules, one object while any of its tabs holds it.
    static std::shared_ptr<ForwardStatuses> ofHost(const QString& hostId);

    // Stopped for a rule no tab has reported.
    ForwardStatus of(const QString& ruleId) const;

    void listening(const QString& ruleId, const void* holder);
    // `holder` does not run the rule; a rule another tab holds still listens.
    void failed(const QString& ruleId, const void* holder, const QString& reason);
    // `holder` runs none of its rules any more.
    void stopAll(const void* holder);

private:
    struct Entry {
        const void* listener = nullptr;
        QHash<const void*, QString> failures;
    };
    static ForwardStatus _statusOf(const Entry& entry);
    template <class Change>
    void _change(Change change);

    QHash<QString, Entry> _entries;
};
