/*
 * Runs the openssl command line to build two small certificate trees in one folder and to sign
 * content with a chosen leaf. The constructor makes all keys and certificates, so later calls only
 * read them. Files are found by name: "x.key" and "x.pem" belong together. Failures are reported
 * as gtest failures, not returned.
 */
#pragma once
// Throw-away signing material made with the openssl tool: a root that the tests trust, a
// publisher certificate "Korvane" and a foreign one ("Other") under it, and a "Korvane"
// certificate under a root nobody trusts. sign() writes a detached DER signature the way a
// release would be signed.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class SigningKit {
public:
    enum class Signer { Publisher, Foreign, Untrusted };

    // The roots come first, because each leaf is signed with its root's certificate and key files.
    explicit SigningKit(const QString& folder) : _folder(folder) {
        QDir().mkpath(folder);
        makeRoot("root", "Korvane Test Root");
        makeRoot("stranger", "Stranger Root");
        makeLeaf("publisher", "/O=Korvane/CN=Korvane Releases", "root");
        makeLeaf("foreign", "/O=Other/CN=Other Releases", "root");
        // Has the same subject as the publisher, so only the chain to the root tells the two
        // apart.
        makeLeaf("untrusted", "/O=Korvane/CN=Korvane Releases", "stranger");
    }

    QByteArray anchorPem() const { return read("root.pem"); }

    // Each call overwrites the same content and signature files, so calls must not overlap. The
    // bytes returned are a copy that later calls leave alone.
    QByteArray sign(const QByteArray& content, Signer signer = Signer::Publisher) const {
        const QString name = signer == Signer::Publisher ? "publisher"
                             : signer == Signer::Foreign ? "foreign"
                                                         : "untrusted";
        QFile input(path("content.bin"));
        EXPECT_TRUE(input.open(QIODevice::WriteOnly));
        input.write(content);
        input.close();
        // `-binary` keeps openssl from converting line ends, so the signature covers the exact
        // bytes.
        run({"cms", "-sign", "-binary", "-outform", "DER", "-in", path("content.bin"), "-signer",
             path(name + ".pem"), "-inkey", path(name + ".key"), "-out", path("content.p7s")});
        return read("content.p7s");
    }

private:
    QString path(const QString& name) const { return _folder + "/" + name; }

    QByteArray read(const QString& name) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    // Returns nothing because gtest's `ASSERT_` macros need a void function; a failure ends this
    // step only.
    void run(const QStringList& arguments) const {
        QProcess process;
        process.start("openssl", arguments);
        ASSERT_TRUE(process.waitForStarted()) << "openssl is not installed";
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    void makeRoot(const QString& name, const QString& commonName) const {
        // `-nodes` leaves the key unencrypted, so openssl never stops to ask for a passphrase.
        run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-days", "2", "-subj", "/O=Test/CN=" + commonName, "-keyout", path(name + ".key"),
             "-out", path(name + ".pem")});
    }

    void makeLeaf(const QString& name, const QString& subject, const QString& root) const {
        run({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-subj", subject, "-keyout", path(name + ".key"), "-out", path(name + ".csr")});
        run({"x509", "-req", "-in", path(name + ".csr"), "-CA", path(root + ".pem"), "-CAkey",
             path(root + ".key"), "-CAcreateserial", "-days", "2", "-out", path(name + ".pem")});
    }

    QString _folder;
};
