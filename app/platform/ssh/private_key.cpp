/*
 * Turns key text into an owned libssh key or throws with a reason for the user. The text is
 * cleaned first, and both the import and the check of its header line work on that cleaned copy.
 * The header is looked at only after a failed import, to tell text that is no private key from a
 * key that could not be opened.
 */
#include "platform/ssh/private_key.h"

#include "platform/ssh/ssh_error.h"

#include <QRegularExpression>

namespace {

QByteArray normalised(const QString& text) {
    QString cleaned = text.trimmed();
    cleaned.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return cleaned.toUtf8();
}

}  // namespace

KeyHandle parsePrivateKey(const SshPrivateKeyText& key) {
    const QByteArray text = normalised(key.text);
    const QByteArray passphrase = key.passphrase ? key.passphrase->toUtf8() : QByteArray();
    ssh_key parsed = nullptr;
    // A null pointer says that no passphrase was given; one that is set but empty is passed on as
    // an empty string.
    const int rc = ssh_pki_import_privkey_base64(text.constData(),
                                                 key.passphrase ? passphrase.constData() : nullptr,
                                                 nullptr, nullptr, &parsed);
    if (rc == SSH_OK && parsed != nullptr) {
        return KeyHandle(parsed);
    }
    static const QRegularExpression armour(
        QStringLiteral("^-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----"));
    if (!armour.match(QString::fromUtf8(text)).hasMatch()) {
        throw SshError(SshError::Kind::KeyParse,
                       QStringLiteral("The private key is not a PEM or OpenSSH private key text"));
    }
    throw SshError(SshError::Kind::KeyParse,
                   key.passphrase
                       ? QStringLiteral("The private key could not be read: wrong passphrase, "
                                        "or the key text is damaged")
                       : QStringLiteral("The private key could not be read: it needs a "
                                        "passphrase, or the key text is damaged"));
}
