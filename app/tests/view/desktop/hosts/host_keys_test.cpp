// The editor's keys tab with real clicks, keys and a paste offscreen: the length listed,
// the versions an edit stores, the id the add dialog draws when it opens, and the key text
// and passphrase, which reach the secret service (read back with secret-tool) and no box.

#include "host_editor_world.h"

#include "platform/secret/secret_store.h"
#include "secret_tool.h"
#include "view/desktop/hosts/editor/certificate_content.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class HostKeys : public HostEditor {
public:
    void openKeysTab() {
        openForNewHost();
        showTab(AddLogic::kCertificateTab);
        ASSERT_NE(editor()->findChild<CertificateContent*>(), nullptr);
    }
    QWidget* rowOf(const QString& id) const {
        for (QWidget* row : editor()->findChildren<QWidget*>(QStringLiteral("keyRow"))) {
            if (row->property("recordId").toString() == id) {
                return row;
            }
        }
        return nullptr;
    }
    QString subtitleOf(const QString& id) const {
        QWidget* row = rowOf(id);
        return row ? row->findChild<QLabel*>(QStringLiteral("recordSubtitle"))->text() : "<none>";
    }
    void finishDialog(const char* button) {
        click(button, dialog());
        ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }));
    }
    // Puts the text on the clipboard and pastes it with Ctrl+V.
    void paste(const char* name, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QWidget* target = field<QWidget>(name, dialog());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }
    std::shared_ptr<CertificateModel> storedKey(const QString& id) {
        settle();
        restart();
        auto reopened = start<CertificateServiceLogic>([](CertificateServiceLogic& service) {
            return !service.state().certificates.isEmpty();
        });
        return reopened->getCertificateById(id);
    }
};

// A text of `length` characters in the shape of a PEM block, its lines 64 wide.
QString pemLikeText(qsizetype length) {
    const QString head = QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n");
    const QString tail = QStringLiteral("\n-----END RSA PRIVATE KEY-----");
    QString body;
    for (qsizetype i = 0; body.size() < length - head.size() - tail.size(); ++i) {
        body += (i % 65 == 64) ? QChar(u'\n') : QChar(u"MIIEowIBAAKCAQEAx7w"[i % 19]);
    }
    return head + body + tail;
}

TEST_F(HostKeys, APastedKeyIsListedWithItsLengthAndItsSecretsReachOnlyTheSecretService) {
    if (!keyringRuns()) {
        GTEST_SKIP() << "the private secret service does not run here";
    }
    const QString keyText = pemLikeText(1679);
    ASSERT_EQ(keyText.size(), 1679);
    const QString passphrase = QStringLiteral("pass phrase 密");
    openKeysTab();
    click<QToolButton>("addKeyButton");
    const QString id = dialog()->property("keyId").toString();
    type("keyNameField", "prod", dialog());
    paste("keyTextField", keyText);
    type("keyPassphraseField", passphrase, dialog());
    finishDialog("dialogConfirm");
    ASSERT_TRUE(eventually([&] { return rowOf(id) != nullptr; }));
    EXPECT_EQ(subtitleOf(id), "证书长度: 1679");
    settle();

    const QByteArray keyLine = keyText.split('\n').at(1).toUtf8();
    for (const QString& file : filesHolding(keyLine) + filesHolding(passphrase.toUtf8())) {
        EXPECT_FALSE(file.startsWith(boxFolder())) << file.toStdString();
    }
    EXPECT_EQ(lookUpWithSecretTool(SecretStore::keyOf("certificates", id, "privateKey")), keyText);
    EXPECT_EQ(lookUpWithSecretTool(SecretStore::keyOf("certificates", id, "privateKeyPassword")),
              passphrase);
    const auto stored = storedKey(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name, "prod");
    EXPECT_EQ(stored->length, 1679);
    EXPECT_EQ(stored->privateKey, keyText);
    EXPECT_EQ(stored->privateKeyPassword, passphrase);
    EXPECT_EQ(stored->version, 1);
}

// The length stays the one first added; the store adds one to the version an edit gives.
TEST_F(HostKeys, AnEditKeepsTheLengthAndAnEmptyPassphraseAndRaisesTheVersionByTwo) {
    openKeysTab();
    click<QToolButton>("addKeyButton");
    const QString id = dialog()->property("keyId").toString();
    type("keyTextField", "short", dialog());
    finishDialog("dialogConfirm");
    ASSERT_TRUE(eventually([&] { return rowOf(id) != nullptr; }));
    EXPECT_EQ(certificates->getCertificateById(id)->privateKeyPassword, std::nullopt);

    for (const int64_t version : {3, 5}) {
        SCOPED_TRACE(version);
        click<QToolButton>("editRecord", rowOf(id));
        EXPECT_EQ(field("keyPassphraseField", dialog())->text(), "");
        QWidget* text = field<QWidget>("keyTextField", dialog());
        text->setFocus();
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(text, " and longer");
        finishDialog("dialogConfirm");
        ASSERT_TRUE(
            eventually([&] { return certificates->getCertificateById(id)->version == version; }));
    }
    ASSERT_TRUE(eventually([&] { return rowOf(id) != nullptr; }));
    EXPECT_EQ(subtitleOf(id), "证书长度: 5");
    const auto stored = storedKey(id);
    EXPECT_EQ(stored->privateKey, "short and longer and longer");
    EXPECT_EQ(stored->length, 5);
    EXPECT_EQ(stored->privateKeyPassword, std::nullopt);
    EXPECT_EQ(stored->version, 5);
}

TEST_F(HostKeys, TheAddDialogDrawsItsIdWhenItOpensAndADeleteAsksNothing) {
    openKeysTab();
    click<QToolButton>("addKeyButton");
    const QString first = dialog()->property("keyId").toString();
    finishDialog("dialogCancel");
    EXPECT_TRUE(certificates->state().certificates.isEmpty());
    click<QToolButton>("addKeyButton");
    const QString second = dialog()->property("keyId").toString();
    EXPECT_NE(first, second);
    finishDialog("dialogConfirm");
    ASSERT_TRUE(eventually([&] { return rowOf(second) != nullptr; }));
    EXPECT_EQ(certificates->getCertificateById(second)->name, "") << "nothing is refused";

    click<QToolButton>("deleteRecord", rowOf(second));
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(eventually([&] { return certificates->state().certificates.isEmpty(); }));
    EXPECT_EQ(rowOf(second), nullptr);
}

}  // namespace
