// The side menu's notice and user cards: which notice shows, what its controls say and do,
// and the user card of a guest and of a signed-in user.

#include "frame_fixture.h"

#include "view/desktop/menu/notice_card.h"
#include "view/desktop/menu/user_card.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using MenuCards = FrameTest;

// Turns a UTF-8 literal into the JSON value that setNotice takes, so a test spells out just the
// fields it is about.
OrderedJson notice(const char* text) {
    return parseJson(QByteArray(text));
}

// The read mark is text while a notice's id may be a JSON number or a string: id 5 with mark "5"
// hides the card, but "4", an empty mark or no mark leaves it shown. Without a notice the card
// stays hidden too.
TEST_F(MenuCards, ANoticeShowsUntilItsIdIsTheLastOneRead) {
    struct Case {
        const char* notice;
        std::optional<QString> lastRead;
        bool shown;
    };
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
        // Given no ancestor, Qt answers as isVisible() does. The test never calls show(), so a
        // visible card was shown by its own code.
        EXPECT_EQ(card.isVisibleTo(nullptr), c.shown) << c.notice;
    }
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
    // The same card takes a second notice, so the label of the first one has to be cleared, not
    // just left unset.
    card.setNotice(notice(R"({"id":12,"title":"新版本","content":"更新说明"})"), std::nullopt);
    EXPECT_TRUE(card.viewButton()->isVisibleTo(&card));
    EXPECT_EQ(card.viewButton()->text(), "");
    // Without an address the button opens nothing.
    QTest::mouseClick(card.viewButton(), Qt::LeftButton);

    // The signal carries the id as text, the form lastRead takes: the number 12 arrives as "12".
    QSignalSpy dismissed(&card, &NoticeCard::dismissed);
    QTest::mouseClick(card.closeButton(), Qt::LeftButton);
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed.at(0).at(0).toString(), "12");
}

// Setting a name turns a live guest card into a user card, and the guest's subtitle has to go with
// it.
TEST_F(MenuCards, TheUserCardNamesTheUserOrTheGuest) {
    UserCard card;
    EXPECT_TRUE(card.isGuest());
    EXPECT_EQ(card.title(), "访客用户");
    EXPECT_EQ(card.subtitle(), "目前为注销状态");
    card.setUserName(QString("韩梅梅"));
    EXPECT_FALSE(card.isGuest());
    EXPECT_EQ(card.title(), "韩梅梅");
    EXPECT_EQ(card.subtitle(), "");
    QSignalSpy tapped(&card, &UserCard::tapped);
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(tapped.size(), 1);
}

}  // namespace
