#pragma once
// The one way in and out of the operating system's credential store (the desktop's secret
// service, through QtKeychain). Passwords, private keys with their passphrases, the
// account token and the sync password live there, never in the box files or the logs.
// Each secret sits under a key made of the box name, the record id and the field:
// "hosts/<id>/password".
//
// When no credential store answers, the store says so once (a printed line and a warning
// toast) and from then on keeps secrets for the running process only; nothing is ever
// written in the clear instead.

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

class SecretStore {
public:
    // The name the secrets are filed under in the credential store: "Korvane", or the value
    // of KORVANE_SECRET_SERVICE where that is set (each test process files under a name of
    // its own, so that tests sharing one secret service run side by side).
    static QString serviceName();

    static SecretStore& instance();

    static QString keyOf(const QString& box, const QString& id, const QString& field);

    // The secret under the key, or nothing when none is stored.
    QCoro::Task<std::optional<QString>> read(QString key);
    // Stores the secret; an empty or missing one removes the entry. True when the credential
    // store holds it now; false when it is kept for this run only.
    QCoro::Task<bool> write(QString key, std::optional<QString> secret);
    QCoro::Task<> remove(QString key);

    // False once the credential store failed to answer.
    bool isAvailable() const { return _available; }

    // Forgets the secrets of this run and tries the credential store afresh (tests).
    void reset();

private:
    void markUnavailable(const QString& reason);

    bool _available = true;
    // Secrets of this run, for when the credential store does not answer.
    QHash<QString, QString> _session;
};
