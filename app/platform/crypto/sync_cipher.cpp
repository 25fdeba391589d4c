#include "platform/crypto/sync_cipher.h"

#include "common/ui_feedback.h"
#include "common/utf16.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

constexpr int kKeyBytes = 16;
constexpr int kBlockBytes = 16;

struct KeyAndVector {
    std::array<unsigned char, kKeyBytes> key;
    std::array<unsigned char, kBlockBytes> vector;
};

KeyAndVector deriveKey(const QString& password) {
    const std::string bytes = toUtf8Lossy(obfuscatePassword(password));
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest;
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    KeyAndVector derived;
    std::copy_n(digest.begin(), kKeyBytes, derived.key.begin());
    std::copy_n(digest.begin() + kKeyBytes, kBlockBytes, derived.vector.begin());
    return derived;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The values are the ones EVP_CipherInit_ex expects for its direction argument.
enum class Direction { Encrypt = 1, Decrypt = 0 };

// AES-128-CBC with PKCS7 padding; nothing when OpenSSL refuses the input (on decryption: a
// length that is no whole number of blocks, or padding that is not exactly n bytes of n).
std::optional<QByteArray> runCipher(const QString& password, const QByteArray& input,
                                    Direction direction) {
    const KeyAndVector derived = deriveKey(password);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, derived.key.data(),
                                      derived.vector.data(), static_cast<int>(direction)) != 1) {
        throw std::runtime_error("the AES-128-CBC cipher is not available");
    }
    // Padding adds 1 to 16 bytes, so one spare block is enough: 5 bytes of input give 16 of
    // output, and 16 give 32.
    QByteArray output(input.size() + kBlockBytes, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    output.truncate(written + finalWritten);
    return output;
}

std::optional<QString> tryDecode(const QString& password, const QString& text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar unit) { return unit.unicode() < 0x80; });
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Padding makes even an empty text encrypt to one whole block, so empty data cannot have come
    // from encryption().
    if (!ascii || !decoded || decoded.decoded.isEmpty()) {
        return std::nullopt;
    }
    const auto plain = runCipher(password, decoded.decoded, Direction::Decrypt);
    if (!plain) {
        return std::nullopt;
    }
    try {
        // A wrong password can pass the padding check by chance; the strict UTF-8 check then
        // catches most such results.
        return fromUtf8Strict(std::string_view(plain->constData(), size_t(plain->size())));
    } catch (const Utf8Error&) {
        return std::nullopt;
    }
}

}  // namespace

// Reverses the password and puts kSyncCipherSeparator between neighbours: "abc" gives c,
// separator, b, separator, a. An empty password gives an empty text.
QString obfuscatePassword(const QString& password) {
    // Characters, not code units: a surrogate pair stays one character in its own order.
    QList<QStringView> characters;
    for (qsizetype i = 0; i < password.size(); ++i) {
        const bool pair = password[i].isHighSurrogate() && i + 1 < password.size() &&
                          password[i + 1].isLowSurrogate();
        characters.prepend(QStringView(password).mid(i, pair ? 2 : 1));
        // Steps over the low surrogate already taken with its pair.
        i += pair ? 1 : 0;
    }
    QString text;
    text.reserve(password.size() * 2);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (i > 0) {
            text.append(QChar(kSyncCipherSeparator));
        }
        text.append(characters[i]);
    }
    return text;
}

QString encryption(const QString& password, const QString& text) {
    const std::string bytes = toUtf8Lossy(text);
    const auto cipherText =
        runCipher(password, QByteArray(bytes.data(), qsizetype(bytes.size())), Direction::Encrypt);
    if (!cipherText) {
        throw std::runtime_error("AES-128-CBC encryption failed");
    }
    return QString::fromLatin1(cipherText->toBase64());
}

QString decode(const QString& password, const QString& text) {
    // The test is on the optional, not on the string: an encrypted empty text decodes to an empty
    // string and returns here without a toast.
    if (auto plain = tryDecode(password, text)) {
        return *plain;
    }
    showToastFlat(QStringLiteral("同步失败"),
                  QStringLiteral("信息解密失败，请检查同步密码是否正确"), ToastKind::Warning);
    return QString();
}
