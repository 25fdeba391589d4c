// The user information dialog: the stored name and e-mail at once, a refresh that reaches
// the box and shows at the next opening, and a logout that removes the account and its
// token, shows an empty login page and leaves the sync password.

#include "account_world.h"
#include "secret_tool.h"

#include "core/logic/config/config_service_logic.h"
#include "core/model/fields/stored_fields.h"
#include "core/model/records/config_item.h"
#include "platform/secret/secret_store.h"
#include "view/desktop/menu/menu_page.h"
#include "view/desktop/menu/user_card.h"
#include "view/desktop/user/user_info.h"

#include "testing/peer.h"

#include <QCheckBox>

namespace {

using testing_support::HttpReply;

class UserInfoDialog : public AccountWorld {
protected:
    void SetUp() override {
        AccountWorld::SetUp();
        auto user = std::make_shared<UserModel>(1);
        user->id = QStringLiteral("u1");
        user->name = QStringLiteral("韩梅梅");
        user->email = QStringLiteral("hmm@x.test");
        user->token = QStringLiteral("token-of-u1");
        runTask(users->addUser(user));
    }
    UserInfo* open() {
        const std::size_t asked = server.requests("GET", "/user").size();
        click(index->menu()->userCard());
        // Closed panels go once their event is handled: the open one is the visible one.
        UserInfo* info = nullptr;
        for (UserInfo* panel : index->findChildren<UserInfo*>()) {
            if (panel->isVisible()) {
                info = panel;
            }
        }
        EXPECT_NE(info, nullptr);
        EXPECT_TRUE(requested("GET", "/user", asked + 1));
        return info;
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
};

TEST_F(UserInfoDialog, ShowsTheStoredAccountAtOnceAndARefreshAtTheNextOpening) {
    // The service is down for this route: the panel shows what is stored.
    server.on("GET", "/user", HttpReply::json("{}", 503));
    UserInfo* info = open();
    EXPECT_EQ(info->size(), QSize(370, 420));
    EXPECT_EQ(info->shownName(), "韩梅梅");
    EXPECT_EQ(info->shownEmail(), "hmm@x.test");
    info->close();

    server.on("GET", "/user",
              HttpReply::json(R"({"success":true,"data":{"id":"u1","name":"韩梅",)"
                              R"("email":"new@x.test","token":"token-of-u1",)"
                              R"("status":1}})"));
    info = open();
    EXPECT_EQ(info->shownName(), "韩梅梅");
    ASSERT_TRUE(spinUntil([&] { return users->state().user.get()->email == "new@x.test"; }));
    EXPECT_EQ(info->shownEmail(), "hmm@x.test");
    info->close();
    settle();
    info = open();
    EXPECT_EQ(info->shownName(), "韩梅");
    EXPECT_EQ(info->shownEmail(), "new@x.test");

    restart();
    auto reread = start<UserServiceLogic>(
        [](UserServiceLogic& service) { return service.state().user.get() != nullptr; });
    EXPECT_EQ(reread->state().user.get()->email, "new@x.test");
}

TEST_F(UserInfoDialog, LogoutRemovesTheAccountAndItsTokenAndKeepsTheSyncPassword) {
    KORVANE_REQUIRE_PEER(keyring, "keyring");
    (void)keyring;
    auto configs = start<ConfigServiceLogic>(
        [](ConfigServiceLogic& service) { return !service.state().configs.get().isEmpty(); });
    runTask(configs->updateConfig(kSyncPasswordSetting, textValue(QStringLiteral("sync-pw"))));
    ASSERT_EQ(lookUpWithSecretTool(SecretStore::keyOf("user", "u1", "token")), "token-of-u1");

    UserInfo* info = open();
    // Typed on the login page before: a new login page starts empty.
    const QPointer<UserInfo> panel = info;
    click(info->logoutButton());
    ASSERT_TRUE(spinUntil([&] { return users->state().user.get() == nullptr; }));
    ASSERT_TRUE(spinUntil([&] { return pageClass() == "LoginPage"; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull() || !panel->isVisible());
    EXPECT_EQ(InstanceRegistry::findOrPut<MenuLogic>()->state->selected.get(), "login");
    EXPECT_TRUE(index->menu()->userCard()->isGuest());
    EXPECT_EQ(login()->accountField()->text(), "");
    EXPECT_FALSE(login()->agreementBox()->isChecked());
    EXPECT_FALSE(lookUpWithSecretTool(SecretStore::keyOf("user", "u1", "token")));
    const auto stored = runTask(configs->loadConfig(kSyncPasswordSetting));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->textValue(), "sync-pw");

    restart();
    start<UserServiceLogic>([](UserServiceLogic&) { return true; });
    settle();
    EXPECT_EQ(InstanceRegistry::find<UserServiceLogic>()->state().user.get(), nullptr);
}

}  // namespace
