#pragma once
// The openssl command-line tool as the independent reference of the sync cipher: key and
// vector come from its SHA-256 of the obfuscated password as the test writes it out, and
// it encrypts and decrypts with them.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

inline QByteArray openssl(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    EXPECT_TRUE(process.waitForStarted()) << "openssl is not installed";
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

struct KeyAndVector {
    QString key;
    QString vector;
};

// Key and vector from the obfuscated password's UTF-8 bytes.
inline KeyAndVector deriveWithOpenssl(const QByteArray& obfuscatedUtf8) {
    const QByteArray digest = openssl({"dgst", "-sha256", "-binary"}, obfuscatedUtf8).toHex();
    EXPECT_EQ(digest.size(), 64);
    return {QString::fromLatin1(digest.left(32)), QString::fromLatin1(digest.mid(32))};
}

inline QByteArray opensslEncrypt(const KeyAndVector& derived, const QByteArray& plain,
                                 const QStringList& extra = {}) {
    return openssl(QStringList{"enc", "-aes-128-cbc", "-K", derived.key, "-iv", derived.vector,
                               "-base64", "-A"} +
                       extra,
                   plain);
}

inline QByteArray opensslDecrypt(const KeyAndVector& derived, const QByteArray& base64) {
    return openssl(
        {"enc", "-d", "-aes-128-cbc", "-K", derived.key, "-iv", derived.vector, "-base64", "-A"},
        base64);
}
