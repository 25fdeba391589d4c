// The host editor against the loopback sshd: "保存并连接" stores a new host, opens it in a
// left tab at the prompt, shows the terminal page and closes the editor; a key pasted on
// the keys tab with its passphrase logs in; any key text is stored and fails only when a
// host connects with it.

#include "host_editor_world.h"

#include "core/menu/menu_logic.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class HostEditorLive : public LiveHostEditor {
public:
    // Fills the basic tab of a new host with the server's address, port and user.
    void typeServer() {
        type("addressField", qsshd("HOST"));
        type("portField", qsshd("PORT"));
        type("usernameField", qsshd("USER"));
    }
    // Adds a key on the keys tab, its text pasted, and comes back to the basic tab.
    void addKey(const QString& name, const QString& keyText, const QString& passphrase) {
        showTab(AddLogic::kCertificateTab);
        click<QToolButton>("addKeyButton");
        type("keyNameField", name, dialog());
        QGuiApplication::clipboard()->setText(keyText);
        QWidget* text = field<QWidget>("keyTextField", dialog());
        text->setFocus();
        QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        type("keyPassphraseField", passphrase, dialog());
        click("dialogConfirm", dialog());
        ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }));
        showTab(AddLogic::kBasicInfoTab);
    }
    // Sets the login kind to "证书" and chooses the key in the form built for it.
    void loginWithKey(const QString& name) {
        click("kindChip1");
        ASSERT_TRUE(eventually([&] {
            return editor()->findChild<QComboBox*>(QStringLiteral("certificateField")) != nullptr;
        }));
        choose("certificateField", name);
    }
    std::shared_ptr<TermModel> onlyLeftTab() const {
        EXPECT_EQ(logic->state->leftTabs.size(), 1);
        return logic->state->leftTabs.isEmpty() ? nullptr
                                                : logic->state->leftTabs.entries().first().second;
    }
};

TEST_F(HostEditorLive, SaveAndConnectOpensTheNewHostAtThePromptAndClosesTheEditor) {
    openForNewHost();
    typeServer();
    type("passwordField", qsshd("PASSWORD"));
    saveAndWait("saveConnectButton");
    ASSERT_EQ(hosts->state().hosts.size(), 1);
    const auto tab = onlyLeftTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->host->id, hosts->state().hosts.at(0)->id);
    EXPECT_EQ(pageClass(), "TermPage");
    EXPECT_EQ(InstanceRegistry::findOrPut<MenuLogic>()->state->selected.get(), "term");
    EXPECT_TRUE(waitForScreen(*tab, QStringLiteral("$ ")))
        << "status " << int(tab->status.get()) << ", screen: " << screen(*tab).toStdString();
    EXPECT_TRUE(runShows(*tab, "echo editor-$((6*7))", "editor-42"));
}

TEST_F(HostEditorLive, AKeyPastedWithItsPassphraseLogsIn) {
    openForNewHost();
    addKey("ed", fixtureFile("id_ed25519"), qsshd("KEY_PASSPHRASE"));
    typeServer();
    loginWithKey("ed");
    saveAndWait("saveConnectButton");
    const auto tab = onlyLeftTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(waitForScreen(*tab, QStringLiteral("$ ")))
        << "status " << int(tab->status.get()) << ", screen: " << screen(*tab).toStdString();
    EXPECT_TRUE(runShows(*tab, "echo key-$((6*7))", "key-42"));
}

TEST_F(HostEditorLive, AnyKeyTextIsStoredAndFailsOnlyAtConnect) {
    openForNewHost();
    addKey("bad", "not a private key", "");
    ASSERT_EQ(certificates->state().certificates.size(), 1);
    EXPECT_EQ(certificates->state().certificates.at(0)->privateKey, "not a private key");
    typeServer();
    loginWithKey("bad");
    saveAndWait("saveConnectButton");
    const auto tab = onlyLeftTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(eventually([&] { return tab->status.get() == TermStatus::Failed; }));
    EXPECT_TRUE(screen(*tab).startsWith("Connected...\nConnect fail: "))
        << screen(*tab).toStdString();
}

}  // namespace
