/*
 * Checks a detached CMS signature over an installer file against given root certificates and a
 * publisher name. verify() builds a trust store from the PEM anchors, parses the signature, lets
 * OpenSSL check the digest and the certificate chain, and then compares the organisation of every
 * signer with the publisher. A failed step goes to refuse(), which throws, so a normal return
 * means that all of them passed. The signer check comes after CMS_verify() because the signers are
 * known from then on.
 */
#include "platform/signing/installer_verifier.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>

namespace {

// The program's release root ("Korvane Release Root"). Its private key is kept by whoever
// signs the releases, never in the source.
constexpr char kBuiltInAnchor[] = R"(-----BEGIN CERTIFICATE-----
MIIByDCCAW2gAwIBAgIUeKcpqNmuyoS5BI3LwMi+gcG9QG4wCgYIKoZIzj0EAwIw
MTEQMA4GA1UECgwHS29ydmFuZTEdMBsGA1UEAwwUS29ydmFuZSBSZWxlYXNlIFJv
b3QwHhcNMjYxMjE2MDgyNDExWhcNNDYxMjExMDgyNDExWjAxMRAwDgYDVQQKDAdL
b3J2YW5lMR0wGwYDVQQDDBRLb3J2YW5lIFJlbGVhc2UgUm9vdDBZMBMGByqGSM49
AgEGCCqGSM49AwEHA0IABKKv10QXd6zSJahPTQL6VP651FQTtnemJxSiLyy01fYM
FBdjBCRJ4liavInVBmZFjkkf8eG+P+xy2C2wtTvV9fajYzBhMB0GA1UdDgQWBBRd
v8lQSxnyCK0xYmuxYIl088w9KDAfBgNVHSMEGDAWgBRdv8lQSxnyCK0xYmuxYIl0
88w9KDAPBgNVHRMBAf8EBTADAQH/MA4GA1UdDwEB/wQEAwIBBjAKBggqhkjOPQQD
AgNJADBGAiEApoLcNTOJmuZa9djP7jHAu4rci5pwOQDCSAhaH8FRSvgCIQCt4QtR
n9M+T/DhoECMBXtCNJhBSEpb3VgtoBKHGA+XLQ==
-----END CERTIFICATE-----
)";

const QString kBuiltInPublisher = QStringLiteral("Korvane");

// Wraps an OpenSSL free function for unique_ptr, so that each object is freed on every way out,
// including the throw in refuse().
template <class T, void (*Free)(T*)>
struct OpenSslDeleter {
    void operator()(T* object) const { Free(object); }
};
using Bio = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;
using Store = std::unique_ptr<X509_STORE, OpenSslDeleter<X509_STORE, X509_STORE_free>>;
using Certificate = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, OpenSslDeleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

struct SignerListDeleter {
    // Frees the list but not its certificates, which still belong to the CMS structure; freeing
    // them here would free them twice.
    void operator()(STACK_OF(X509) * signers) const { sk_X509_free(signers); }
};
using SignerList = std::unique_ptr<STACK_OF(X509), SignerListDeleter>;

// Adds OpenSSL's latest queued error, if there is one, to the reason, then empties the queue and
// throws.
[[noreturn]] void refuse(const QString& why) {
    // What OpenSSL queued belongs to this failure; a later test must not read it.
    const unsigned long code = ERR_peek_last_error();
    QString message = QStringLiteral("the installer's signature is refused: ") + why;
    if (code != 0) {
        char text[256] = {};
        ERR_error_string_n(code, text, sizeof text);
        message += QStringLiteral(" (") + QString::fromLatin1(text) + QStringLiteral(")");
    }
    ERR_clear_error();
    throw InstallerVerificationError(message.toStdString());
}

// Builds a store that holds every certificate read from the PEM text. Text without any certificate
// is refused, so an empty anchor cannot lead to a verification without roots.
Store trustStore(const QByteArray& anchorPem) {
    Store store(X509_STORE_new());
    Bio pem(BIO_new_mem_buf(anchorPem.constData(), static_cast<int>(anchorPem.size())));
    if (!store || !pem) {
        refuse(QStringLiteral("out of memory"));
    }
    int anchors = 0;
    // Each read takes the next certificate and gives null when none is left. The store holds a
    // reference of its own, so `anchor` may be released at the end of each round.
    while (Certificate anchor{PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr)}) {
        if (X509_STORE_add_cert(store.get(), anchor.get()) != 1) {
            refuse(QStringLiteral("the trust anchor cannot be used"));
        }
        ++anchors;
    }
    // The end of the PEM text reads as an error too.
    ERR_clear_error();
    if (anchors == 0) {
        refuse(QStringLiteral("no trust anchor"));
    }
    // The signer's certificate may name code signing as its purpose, which the default
    // S/MIME purpose of a CMS verification would refuse.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    return store;
}

// The one organisation (O) of the certificate's subject, or nothing when there is none or
// more than one.
std::optional<QString> organisationOf(X509* certificate) {
    X509_NAME* subject = X509_get_subject_name(certificate);
    // The search starts behind the given index, so -1 covers the whole subject. The second search
    // goes on from the first hit, and a second organisation makes the answer empty, since it would
    // be unclear which one counts.
    const int at = X509_NAME_get_index_by_NID(subject, NID_organizationName, -1);
    if (at < 0 || X509_NAME_get_index_by_NID(subject, NID_organizationName, at) >= 0) {
        return std::nullopt;
    }
    unsigned char* utf8 = nullptr;
    const int length =
        ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
    if (length < 0) {
        return std::nullopt;
    }
    // The explicit length keeps a null character inside the name, so a name that merely begins
    // with the publisher's and goes on after a null does not compare equal.
    const QString organisation = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    // OpenSSL allocated the UTF-8 buffer for the caller; the QString has its own copy by now.
    OPENSSL_free(utf8);
    return organisation;
}

}  // namespace

// The anchor is not examined here; an unusable one shows when verify() is called.
InstallerVerifier::InstallerVerifier(QByteArray anchorPem, QString publisher)
    : _anchorPem(std::move(anchorPem)), _publisher(std::move(publisher)) {}

InstallerVerifier InstallerVerifier::builtIn() {
    return InstallerVerifier(QByteArray(kBuiltInAnchor), kBuiltInPublisher);
}

void InstallerVerifier::verify(const QString& installerPath, const QByteArray& signatureDer) const {
    const Store store = trustStore(_anchorPem);
    const auto* der = reinterpret_cast<const unsigned char*>(signatureDer.constData());
    const unsigned char* const end = der + signatureDer.size();
    Cms signature(d2i_CMS_ContentInfo(nullptr, &der, static_cast<long>(signatureDer.size())));
    // Parsing moves `der` past the structure it read. A structure of 98 bytes in 100 bytes of data
    // leaves it 2 short of `end`, and the signature is refused for the bytes left over.
    if (!signature || der != end) {
        refuse(QStringLiteral("the signature is no CMS structure"));
    }
    // The file is opened in binary mode and read by OpenSSL in the course of the verification.
    const Bio content(BIO_new_file(QFile::encodeName(installerPath).constData(), "rb"));
    if (!content) {
        refuse(QStringLiteral("cannot read ") + installerPath);
    }
    // The installer is passed as the detached content. CMS_BINARY keeps OpenSSL from converting
    // line ends as for mail text, which would change the digest of a binary file. No extra
    // certificates are given, so the signer's has to be inside the signature.
    if (CMS_verify(signature.get(), nullptr, store.get(), content.get(), nullptr, CMS_BINARY) !=
        1) {
        refuse(QStringLiteral("the signature does not verify"));
    }
    // The list points into `signature`, which is declared earlier and therefore outlives it.
    const SignerList signers(CMS_get0_signers(signature.get()));
    if (!signers || sk_X509_num(signers.get()) == 0) {
        refuse(QStringLiteral("no signer"));
    }
    // Every signer has to name the publisher; one from another organisation is enough to refuse
    // the installer.
    for (int i = 0; i < sk_X509_num(signers.get()); ++i) {
        const std::optional<QString> organisation = organisationOf(sk_X509_value(signers.get(), i));
        // An empty optional differs from any string, so a certificate without a single
        // organisation is refused even if the publisher is an empty string. The message then shows
        // empty quotes for the signer.
        if (organisation != _publisher) {
            refuse(QStringLiteral("signed by \"%1\", not by \"%2\"")
                       .arg(organisation.value_or(QString()), _publisher));
        }
    }
}
