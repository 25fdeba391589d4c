// The side menu's notice and user cards: which notice shows, what its controls say and do,
// and the user card of a guest and of a signed-in user.

#include "frame_fixture.h"

#include "core/http/api/notice_api.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/menu/menu_logic.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/index/index_navigator.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/menu/menu_page.h"
#include "view/desktop/menu/notice_card.h"
#include "view/desktop/menu/user_card.h"
#include "view/desktop/user/user_info.h"

#include "testing/test_http_server.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using testing_support::HttpReply;
using testing_support::TestHttpServer;

using MenuCards = FrameTest;

// It takes a plain C string so that the case tables can hold raw JSON literals; the length is
// found from the terminating null.
OrderedJson notice(const char* text) {
    return parseJson(QByteArray(text));
}

// The id is compared as text, so the number 5 in a notice matches the stored "5", while a stored
// "4" lets the notice show.
TEST_F(MenuCards, ANoticeShowsUntilItsIdIsTheLastOneRead) {
    struct Case {
        const char* notice;
        std::optional<QString> lastRead;
        bool shown;
    };
    // No record at all is a different case from an empty one, QString(""); the table covers both,
    // and both show the notice.
    const std::optional<QString> noRecord;
    for (const Case& c : {
             Case{R"({"id":5,"title":"t","content":"c"})", QString("5"), false},
             Case{R"({"id":5,"title":"t","content":"c"})", QString("4"), true},
             Case{R"({"id":5,"title":"t","content":"c"})", QString(""), true},
             Case{R"({"id":5,"title":"t","content":"c"})", noRecord, true},
             Case{R"({"id":"a7","title":"t","content":"c"})", QString("a7"), false},
         }) {
        NoticeCard card;
        card.setNotice(notice(c.notice), c.lastRead);
        // With a null ancestor isVisibleTo gives the same answer as isVisible. The test never
        // calls show(), so the shown cases pass only if setNotice itself shows the card.
        EXPECT_EQ(card.isVisibleTo(nullptr), c.shown) << c.notice;
    }
    // No notice at all, whatever was read before, must leave the card hidden.
    NoticeCard unloaded;
    unloaded.setNotice(std::nullopt, noRecord);
    EXPECT_FALSE(unloaded.isVisibleTo(nullptr));
}

TEST_F(MenuCards, TheNoticeButtonIsLabelledOnlyWithAnAddressAndCloseMarksItRead) {
    NoticeCard card;
    card.setNotice(
        notice(R"({"id":12,"title":"新版本","content":"更新说明","url":"https://x.test/"})"),
        std::nullopt);
    EXPECT_EQ(card.viewButton()->text(), "查看");
    // The same card gets a second notice without an address, so the label of the first must be
    // cleared and not just left unset. The button keeps its place and only loses its text.
    card.setNotice(notice(R"({"id":12,"title":"新版本","content":"更新说明"})"), std::nullopt);
    EXPECT_TRUE(card.viewButton()->isVisibleTo(&card));
    EXPECT_EQ(card.viewButton()->text(), "");
    // Without an address the button opens nothing.
    QTest::mouseClick(card.viewButton(), Qt::LeftButton);

    // The spy records from its construction on, so it has to exist before the click.
    QSignalSpy dismissed(&card, &NoticeCard::dismissed);
    QTest::mouseClick(card.closeButton(), Qt::LeftButton);
    ASSERT_EQ(dismissed.size(), 1);
    // The signal carries the numeric id 12 as text, the same form that setNotice takes as the last
    // id read.
    EXPECT_EQ(dismissed.at(0).at(0).toString(), "12");
}

TEST_F(MenuCards, TheUserCardNamesTheUserOrTheGuest) {
    UserCard card;
    EXPECT_TRUE(card.isGuest());
    EXPECT_EQ(card.title(), "访客用户");
    EXPECT_EQ(card.subtitle(), "目前为注销状态");
    // Setting a name on the same card turns the guest into a user and empties the subtitle, which
    // only the guest has here.
    card.setUserName(QString("韩梅梅"));
    EXPECT_FALSE(card.isGuest());
    EXPECT_EQ(card.title(), "韩梅梅");
    EXPECT_EQ(card.subtitle(), "");
    QSignalSpy tapped(&card, &UserCard::tapped);
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(tapped.size(), 1);
}

// The cards in the menu, over the real user and activity services.
class MenuWithCards : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        server();
        // The base SetUp empties this seam, so it is filled after that call and before reopen()
        // builds the layout that asks for the notice.
        FrameSeams::latestNotice() = &NoticeApi::getNew;
        reopen();
    }

    // One server for the whole run: the service client reads its address once.
    static TestHttpServer& server() {
        static TestHttpServer instance;
        // The static initializer runs setenv once, after the server above exists, since the
        // address comes from it. Later calls only check the stored result again.
        static const bool addressed =
            setenv("KORVANE_SERVICE_URL", instance.baseUrl().c_str(), 1) == 0;
        EXPECT_TRUE(addressed);
        return instance;
    }
    void TearDown() override {
        index.reset();
        FrameTest::TearDown();
    }

    // A new main layout, as a start of the program builds it.
    void reopen() {
        // The old layout is destroyed first. The assignment below alone would build the new one
        // while the old was still alive and listening to the same services.
        index.reset();
        index = std::make_unique<IndexPage>();
        index->resize(1300, 800);
        setOverlayHost(index.get());
        index->show();
        // A failed ASSERT here ends only reopen(), not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(index.get()));
    }

    // The service's answer to the latest-notice request from now on.
    static void serveNotice(const std::string& body, int status = 200) {
        server().on("GET", "/notice/new", HttpReply::json(body, status));
    }

    // A new main layout whose notice request has been answered.
    void reopenAndLoadNotice() {
        // The server outlives each test and keeps its request log, so the wait is for more
        // requests than before. With 1 already logged, it ends at the second.
        const std::size_t asked = server().requests("GET", "/notice/new").size();
        reopen();
        ASSERT_TRUE(
            spinUntil([&] { return server().requests("GET", "/notice/new").size() > asked; }));
        // The request being logged does not mean that the layout has handled the reply. A card
        // that must stay hidden gives no sign to wait for, so the reply gets a fixed time to
        // arrive.
        spinFor(100);
    }

    // The reference, and any card taken from it, is valid only until the next reopen().
    MenuPage& menu() const { return *index->menu(); }
    QString pageClass() const {
        return QString(index->navigator()->page()->metaObject()->className());
    }

    std::unique_ptr<IndexPage> index;
};

TEST_F(MenuWithCards, TheGuestCardLeadsToTheLoginAndASignedInUserToTheirInformation) {
    UserCard& card = *menu().userCard();
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.title(), "访客用户");
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(InstanceRegistry::findOrPut<MenuLogic>()->state->selected.get(), "login");
    EXPECT_EQ(pageClass(), "LoginPage");
    // "login" is a selection that matches no menu item, so none of them may stay marked.
    for (const MenuItem* item : menu().items()) {
        EXPECT_FALSE(item->isSelected());
    }

    auto user = std::make_shared<UserModel>(1);
    user->id = QStringLiteral("u1");
    user->name = QStringLiteral("韩梅梅");
    runTask(InstanceRegistry::findOrPut<UserServiceLogic>()->addUser(user));
    // The card reference is the one taken before the sign-in: the card follows the user service by
    // itself, with no new layout.
    EXPECT_EQ(card.title(), "韩梅梅");
    QTest::mouseClick(&card, Qt::LeftButton);
    UserInfo* info = index->findChild<UserInfo*>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_NE(ModalOverlay::enclosing(info), nullptr);
}

TEST_F(MenuWithCards, AClosedNoticeStaysHiddenUntilTheServiceHasAnotherOne) {
    serveNotice(R"({"success":true,"data":{"id":7,"title":"维护通知","content":"今晚维护"}})");
    // The layout from SetUp asked before this notice was served, so a new one is needed, and the
    // card pointer must be taken from it.
    reopen();
    NoticeCard* card = menu().noticeCard();
    ASSERT_TRUE(spinUntil([&] { return card->isVisible(); }));
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    const auto activity = InstanceRegistry::findOrPut<ActiveStatusServiceLogic>();
    // Marking as read finishes some time after the click. The loop below clears the registry, so
    // the stored id has to be seen first; the status may still be null while waiting.
    ASSERT_TRUE(spinUntil([&] {
        const auto status = activity->state().status.get();
        return status && status->noticeRead == QStringLiteral("7");
    }));
    EXPECT_FALSE(card->isVisible());

    // A later start with the same notice keeps it hidden; a new notice shows.
    for (const auto& [notice, shown] : {std::pair{R"({"id":7,"title":"t","content":"c"})", false},
                                        std::pair{R"({"id":8,"title":"t","content":"c"})", true}}) {
        // The layout goes before the services it uses. With the registry cleared, the read id
        // cannot come from the old service objects and has to be loaded again. Id 7 equals the
        // stored "7" and stays hidden; id 8 differs and shows.
        index.reset();
        InstanceRegistry::clear();
        serveNotice(std::string(R"({"success":true,"data":)") + notice + "}");
        reopenAndLoadNotice();
        EXPECT_EQ(menu().noticeCard()->isVisible(), shown) << notice;
    }
}

// Each reply holds a complete notice, so the card stays hidden only because of what surrounds it:
// success is false, success is missing, or the status is 500 despite a good body.
TEST_F(MenuWithCards, ANoticeReplyWithoutSuccessOrAFailedRequestLeavesTheCardHidden) {
    for (const auto& [reply, status] :
         {std::pair{R"({"success":false,"data":{"id":1,"title":"t","content":"c"}})", 200},
          std::pair{R"({"data":{"id":1,"title":"t","content":"c"}})", 200},
          std::pair{R"({"success":true,"data":{"id":1,"title":"t","content":"c"}})", 500}}) {
        serveNotice(reply, status);
        reopenAndLoadNotice();
        EXPECT_FALSE(menu().noticeCard()->isVisible()) << reply << " " << status;
    }
}

}  // namespace
