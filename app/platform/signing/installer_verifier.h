#pragma once
// The test an installer passes before the program offers to run it. Linux has no code
// signing of its own, so the publisher signs each installer with a detached CMS signature
// (DER), served beside it. The test accepts a signature that covers exactly the installer's
// bytes, whose signer's certificate chains up to the trust anchor, is valid now and names
// the publisher as its organisation (O). Which anchor and publisher are arguments, so that
// tests bring their own; builtIn() holds the program's.
//
// Caveats: revocation is not checked (no CRL or OCSP is consulted), and the certificate's
// key usages are not restricted to code signing.

#include <QByteArray>
#include <QString>

#include <stdexcept>

class InstallerVerificationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InstallerVerifier {
public:
    // `anchorPem`: one or more PEM certificates that are trusted as roots.
    InstallerVerifier(QByteArray anchorPem, QString publisher);

    // The program's anchor and the publisher "Korvane".
    static InstallerVerifier builtIn();

    // Raises InstallerVerificationError, naming the reason, unless the signature passes.
    void verify(const QString& installerPath, const QByteArray& signatureDer) const;

private:
    QByteArray _anchorPem;
    QString _publisher;
};
