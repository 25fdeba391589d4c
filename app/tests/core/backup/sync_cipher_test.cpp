// The sync cipher against the openssl command-line tool. Each test derives key and vector
// itself: the obfuscated password is written out by hand as UTF-8 bytes, openssl hashes
// it, and openssl encrypts and decrypts with the halves of that hash.

#include "platform/crypto/sync_cipher.h"

#include "openssl_cli.h"
#include "qt_printers.h"
#include "scripted_ui_feedback.h"

#include <gtest/gtest.h>

namespace {

QString utf8(const char* bytes) {
    return QString::fromUtf8(bytes);
}

TEST(SyncCipher, ObfuscationReversesCharactersWithTheSeparatorBetween) {
    struct Case {
        QString password;
        QString expected;
    };
    const QList<Case> cases = {
        {"", ""},
        {"a", "a"},
        {"ab", utf8("b\x1F"
                    "a")},
        {"p@ss", utf8("s\x1Fs\x1F@\x1Fp")},
        {utf8("密码1"), utf8("1\x1F码\x1F密")},
        // U+1F600 stays one character with its code units in order.
        {utf8("a\xF0\x9F\x98\x80"), utf8("\xF0\x9F\x98\x80\x1F"
                                         "a")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(obfuscatePassword(c.password), c.expected) << c.password.toStdString();
    }
}

TEST(SyncCipher, EncryptionIsAes128CbcUnderTheHashOfTheObfuscatedPassword) {
    struct Case {
        QString password;
        QByteArray obfuscatedUtf8;
        QByteArray plain;
    };
    const QList<Case> cases = {
        {"secret",
         "t\x1F"
         "e\x1Fr\x1F"
         "c\x1F"
         "e\x1Fs",
         R"({"hosts":[]})"},
        {utf8("同步密码"), "\xE7\xA0\x81\x1F\xE5\xAF\x86\x1F\xE6\xAD\xA5\x1F\xE5\x90\x8C",
         "exactly sixteen!"},
        {utf8("x\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80\x1Fx", "\xE4\xB8\xBB\xE6\x9C\xBA 10.0.0.1"},
        {"k", "k", ""},
    };
    for (const Case& c : cases) {
        const KeyAndVector derived = deriveWithOpenssl(c.obfuscatedUtf8);
        const QString cipherText = encryption(c.password, QString::fromUtf8(c.plain));
        EXPECT_EQ(cipherText.toLatin1(), opensslEncrypt(derived, c.plain))
            << c.password.toStdString();
        EXPECT_EQ(opensslDecrypt(derived, cipherText.toLatin1()), c.plain);
    }
}

TEST(SyncCipher, PasswordsDifferingOutsideTheBasicPlaneGiveDifferentKeys) {
    // With each half of a pair replaced by U+FFFD both would hash "\uFFFD\x1F\uFFFD\x1Fa".
    const QString grinning = utf8("a\xF0\x9F\x98\x80");
    const QString beaming = utf8("a\xF0\x9F\x98\x81");
    EXPECT_NE(encryption(grinning, "same text"), encryption(beaming, "same text"));

    const auto feedback = ScriptedUiFeedback::install();
    EXPECT_EQ(decode(beaming, encryption(grinning, "same text")), "");
    EXPECT_EQ(decode(grinning, encryption(grinning, "same text")), "same text");
}

TEST(SyncCipher, DecodeReadsWhatOpensslWrote) {
    const KeyAndVector derived = deriveWithOpenssl("d\x1Fr\x1Fo\x1Fw");
    const QByteArray plain = "\xE5\xA4\x87\xE4\xBB\xBD{\"notes\":[1,2,3]}";
    const auto feedback = ScriptedUiFeedback::install();
    EXPECT_EQ(decode("word", QString::fromLatin1(opensslEncrypt(derived, plain))),
              QString::fromUtf8(plain));
    EXPECT_TRUE(feedback->recorded().isEmpty());
}

TEST(SyncCipher, DecodeFailsLoudlyOnEveryKindOfBadInput) {
    const KeyAndVector derived = deriveWithOpenssl("d\x1Fr\x1Fo\x1Fw");
    // Two blocks without padding: the last byte says 2, the byte before it is not 2. A
    // reader that looks only at the last byte would accept it.
    const QByteArray badPadding =
        opensslEncrypt(derived, QByteArray(30, 'p') + "\x41\x02", {"-nopad"});
    // Valid padding over bytes that are no UTF-8.
    const QByteArray notUtf8 = opensslEncrypt(derived, "\xFF\xFE\x80");
    const QString good = encryption("word", "text");

    struct Case {
        const char* what;
        QString password;
        QString cipherText;
    };
    const QList<Case> cases = {
        {"wrong password", "Word", good},
        {"not Base64", "word", "@@not base64@@"},
        {"empty", "word", ""},
        {"not a whole block", "word", QString::fromLatin1(QByteArray("0123456789").toBase64())},
        {"last block cut off", "word",
         QString::fromLatin1(QByteArray::fromBase64(encryption("word", QString(20, 'x')).toLatin1())
                                 .left(16)
                                 .toBase64())},
        {"padding bytes disagree", "word", QString::fromLatin1(badPadding)},
        {"plain text is no UTF-8", "word", QString::fromLatin1(notUtf8)},
        {"non-ASCII around Base64", "word", good + utf8("\xE5\x90\x8C")},
    };
    for (const Case& c : cases) {
        const auto feedback = ScriptedUiFeedback::install();
        EXPECT_EQ(decode(c.password, c.cipherText), "") << c.what;
        EXPECT_EQ(feedback->summary(),
                  QStringList{utf8("toast:同步失败:信息解密失败，请检查同步密码是否正确")})
            << c.what;
        ASSERT_EQ(feedback->recorded().size(), 1);
        EXPECT_EQ(feedback->recorded().first().toastKind, ToastKind::Warning);
    }
}

}  // namespace
