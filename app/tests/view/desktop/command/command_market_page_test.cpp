// The command market page against the local HTTP server: the page buttons of each row of
// the table, read from the widgets; search and category taps; the cards' buttons and
// pointing; the preview; the download road (signed out, confirmed, refused) with the local
// copy stored before the service hears of it; and the removal by the sharer's command id.

#include "commands_world.h"

#include "view/desktop/command_market/command_market_item.h"
#include "view/desktop/command_market/command_market_page.h"
#include "view/desktop/hosts/editor/editor_dialog.h"

#include <Qsci/qsciscintilla.h>

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using testing_support::HttpReply;
using testing_support::HttpRequestRecord;

// A page built into the test window drives the registry's market logic, which asks the local
// server, and the tests compare the widgets, the logic's state and the server's log. Replies are
// scripted before showPage(), because building the first page already loads. After an action a
// test waits for the load to end or for a widget or toast to change, and only then reads. The
// logic's state outlives a page, so a second showPage() in one test is a revisit and not a fresh
// start.
class MarketPage : public CommandsWorld {
protected:
    // Replaces any earlier page; on the first call the delete meets a null pointer and does
    // nothing. The logic is looked up only after the page is built. The wait needs both an ended
    // load and filled categories, a condition that already holds on a revisit, when the state is
    // still loaded.
    CommandMarketPage* showPage() {
        delete page;
        flush();
        page = new CommandMarketPage;
        window->layout()->addWidget(page);
        market = InstanceRegistry::find<CommandMarketLogic>();
        EXPECT_TRUE(spinUntil(
            [&] { return !market->state->loading.get() && !market->state->classes.isEmpty(); }));
        flush();
        return page;
    }
    // The window owns the page too, through its layout. Deleting the page first takes it out of
    // the window; the other way round, the window would destroy it and this delete would hit a
    // dead pointer.
    void TearDown() override {
        delete page;
        CommandsWorld::TearDown();
    }
    // The flush lets cards replaced by a reload go before the search, so they are not counted
    // beside the new ones. isVisibleTo(page) leaves out cards hidden inside the page without
    // depending on the window itself being on screen.
    QList<CommandMarketItem*> items() const {
        flush();
        QList<CommandMarketItem*> shown;
        for (CommandMarketItem* item : page->findChildren<CommandMarketItem*>()) {
            if (item->isVisibleTo(page)) {
                shown.append(item);
            }
        }
        return shown;
    }
    // Null when no shown card has the id. A reload may replace the cards, so tests look the card
    // up again after one and do not keep the pointer.
    CommandMarketItem* item(const QString& id) const {
        for (CommandMarketItem* candidate : items()) {
            if (candidate->entry().id == id) {
                return candidate;
            }
        }
        return nullptr;
    }
    // Waits only for a load already under way: with the flag down it returns at once, so it
    // belongs directly after the action that starts the load.
    void waitIdle() {
        EXPECT_TRUE(spinUntil([&] { return !market->state->loading.get(); }));
        flush();
    }

    CommandMarketPage* page = nullptr;
    // Null until showPage(), then the same logic for each page the test builds.
    std::shared_ptr<CommandMarketLogic> market;
};

// The state is set by hand, so the row is checked as a function of the current page and the total
// alone, with no request behind it.
TEST_F(MarketPage, ThePageButtonsFollowTheTable) {
    showPage();
    struct Case {
        int64_t current;
        int64_t pages;
        QStringList row;
    };
    // The rows follow one pattern: the first page, the last page and three pages on each side of
    // the current one, with "..." at a break. For 5 of 10 the near pages are 2 to 8, so 1 joins on
    // directly and the break before 10 gets the dots, though only 9 is left out. For 6 of 10 they
    // are 3 to 9, and the dots move to the front. The last case has a current page beyond the end.
    const Case cases[] = {
        {1, 0, {}},
        {1, 1, {"1"}},
        {1, 5, {"1", "2", "3", "4", "5"}},
        {1, 10, {"1", "2", "3", "4", "...", "10"}},
        {4, 10, {"1", "2", "3", "4", "5", "6", "7", "...", "10"}},
        {5, 10, {"1", "2", "3", "4", "5", "6", "7", "8", "...", "10"}},
        {6, 10, {"1", "...", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {10, 10, {"1", "...", "7", "8", "9", "10"}},
        {3, 1, {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.pages));
        // The state counts entries, not pages, at 20 a page: 5 pages are set as 100 entries, and 0
        // gives an empty row.
        market->state->total.set(c.pages * 20);
        market->state->current.set(c.current);
        flush();
        EXPECT_EQ(page->pageRow(), c.row);
        // In "1 of 0" and "3 of 1" the expected row has no button for the current page, so there
        // is nothing to check as chosen.
        if (QPushButton* chosen = page->pageButton(c.current)) {
            EXPECT_TRUE(chosen->property("chosen").toBool());
        }
    }
}

TEST_F(MarketPage, SearchCategoriesAndPagesSendTheStatesQuery) {
    // 45 entries at 20 a page make two full pages and one of 5, hence the three page buttons
    // expected below.
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "列表", "ls"), 45)));
    showPage();
    QStringList categories;
    for (QPushButton* button : page->categoryButtons()) {
        categories.append(button->text() + (button->property("chosen").toBool() ? "*" : ""));
    }
    // The star marks the chosen category. The first two entries are the market's own; the
    // service's categories follow in the order of its reply.
    EXPECT_EQ(categories, QStringList({"全部*", "我上传的", "网络", "文件"}));
    EXPECT_EQ(page->pageRow(), QStringList({"1", "2", "3"}));

    server.clearLog();
    QTest::mouseClick(page->pageButton(3), Qt::LeftButton);
    waitIdle();
    // Each key sends its own query, "d" and then "df", and both keep page 3; typing does not go
    // back to page 1.
    QTest::keyClicks(page->searchBox(), "df");
    waitIdle();
    // Index 2 is 网络, the first category from the service, with id 7. Choosing it keeps the keyword
    // but returns to page 1, as the last expected query shows.
    QTest::mouseClick(page->categoryButtons().at(2), Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(pageQueries(),
              (std::vector<std::string>{"current=3&size=20&share=1&keyword=&classId=0",
                                        "current=3&size=20&share=1&keyword=d&classId=0",
                                        "current=3&size=20&share=1&keyword=df&classId=0",
                                        "current=1&size=20&share=1&keyword=df&classId=7"}));
    EXPECT_TRUE(page->categoryButtons().at(2)->property("chosen").toBool());

    // A new visit: the box starts empty, the state's search and page stay, nothing loads.
    server.clearLog();
    showPage();
    EXPECT_EQ(page->searchBox()->text(), "");
    EXPECT_EQ(market->state->keyword.get(), "df");
    EXPECT_EQ(items().size(), 1);
    // Gives a stray request time to reach the server; without this wait the empty log would prove
    // nothing.
    settle();
    EXPECT_TRUE(pageQueries().empty());
}

TEST_F(MarketPage, ARevisitShowsTheLoadedPageWhereItsListWasScrolled) {
    std::string records;
    for (int i = 0; i < 20; ++i) {
        records += (i ? "," : "") + marketRecord("m" + std::to_string(i), "命令", "ls");
    }
    server.on("GET", "/command/page", HttpReply::json(pageReply(records, 45)));
    showPage();
    QScrollBar* bar = page->list()->verticalScrollBar();
    // The scroll range is known only once the cards are laid out. A range above 200 also makes
    // sure that half of it is well away from 0, where a new list starts anyway.
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 200; }));
    bar->setValue(bar->maximum() / 2);
    const int left = bar->value();

    server.clearLog();
    showPage();
    // The first bar died with its page, so it is fetched again; the position was kept as a plain
    // number for that reason.
    bar = page->list()->verticalScrollBar();
    // The new list can take the old position only after its own layout, so the value is awaited
    // and not read once.
    EXPECT_TRUE(spinUntil([&] { return bar->value() == left; })) << bar->value();
    EXPECT_EQ(items().size(), 20);
    settle();
    EXPECT_TRUE(pageQueries().empty()) << "nothing loads on a revisit";
}

TEST_F(MarketPage, CardsOfferRemoveOnlyToTheirSharerAndPointingDarkensOneCard) {
    // m1 keeps the helper's defaults: not the user's own, not downloaded. m2 is both, with 7
    // downloads, so the two cards differ in each point checked here.
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "列表", "ls -la") + "," +
                                            marketRecord("m2", "磁盘", "df -h", true, true, 7),
                                        2)));
    showPage();
    ASSERT_EQ(items().size(), 2);
    CommandMarketItem* first = item("m1");
    CommandMarketItem* second = item("m2");
    // For another user's entry the button is not there at all, rather than hidden or disabled.
    EXPECT_EQ(first->removeButton(), nullptr);
    ASSERT_NE(second->removeButton(), nullptr);
    EXPECT_EQ(second->removeButton()->text(), "删除");
    EXPECT_EQ(first->downloadButton()->text(), "下载");
    EXPECT_EQ(second->downloadButton()->text(), "已下载");
    EXPECT_EQ(second->findChild<QLabel*>("marketUseNum")->text(), "下载次数: 7");
    EXPECT_EQ(second->findChild<QLabel*>("marketAuthor")->text(), "作者: bob");
    EXPECT_EQ(second->findChild<QLabel*>("marketUpdateTime")->text(),
              "更新时间: 2024-02-03 04:05:06");

    QTest::mouseClick(second->downloadButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(topDialog(), nullptr) << "已下载 ignores taps";

    const QColor plain = first->fill();
    // The enter and leave events are sent by hand, so the result does not depend on where the real
    // pointer is. The card's colour and the state's hovered entry must change together, and the
    // second card must keep the plain fill.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(first, &enter);
    EXPECT_EQ(market->state->hovered.get()->id, "m1");
    EXPECT_NE(first->fill(), plain);
    EXPECT_EQ(second->fill(), plain);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(first, &leave);
    EXPECT_FALSE(market->state->hovered.get().has_value());
    EXPECT_EQ(first->fill(), plain);

    // A tap beside the buttons previews the entry, read-only.
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    flush();
    auto* preview = dialogOf<EditorDialog>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->objectName(), "marketPreview");
    auto* code = preview->findChild<QsciScintilla*>("marketPreviewCode");
    EXPECT_EQ(code->text(), "ls -la");
    EXPECT_TRUE(code->isReadOnly());
    // The preview has nothing to save, so its confirm button simply closes it.
    QTest::mouseClick(preview->confirmButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(topDialog(), nullptr);
}

// Another user's entry shows as characters: no markup of it is laid out in the page.
TEST_F(MarketPage, AnEntryThatLooksLikeMarkupShowsItsCharacters) {
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "<b>x</b>", "ls"), 1)));
    showPage();
    ASSERT_EQ(items().size(), 1);
    // Had the label taken the title for rich text, accessibility would report only "x"; the full
    // "<b>x</b>" shows that it was kept as plain text.
    EXPECT_EQ(shownText(item("m1")->findChild<QLabel*>("marketTitle")), "<b>x</b>");
}

TEST_F(MarketPage, ADownloadStoresTheCopyFirstThenTellsTheServiceAndReloads) {
    // The same placeholder stands twice, so the stored copy shows whether repeats are merged: two
    // parameters are expected, not one.
    const std::string content = "cp {[$源]} {[$源]}.bak";
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "备份", content), 1)));
    showPage();

    // Signed out, the tap ends in a toast: no dialog opens and the service gets no request.
    QTest::mouseClick(item("m1")->downloadButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(toasts(), QStringList({"下载失败:你还未登录，请登录之后下载命令"}));
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_TRUE(server.requests("POST", "/command/use").empty());

    signIn();
    // Atomic, so the server's handler may set it from a thread other than the one that reads it
    // below.
    std::atomic<bool> storedFirst{false};
    // The check runs while the request is being answered. A copy written only after the reply
    // would not be found yet, and the flag would stay false.
    server.on("POST", "/command/use", [&](const HttpRequestRecord&) {
        storedFirst = !filesHolding("备份").isEmpty();
        return HttpReply::json(R"({"success":true,"message":"ok"})");
    });
    QTest::mouseClick(item("m1")->downloadButton(), Qt::LeftButton);
    flush();
    auto* confirm = dialogOf<EditorDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->objectName(), "marketDownloadDialog");
    auto* link = confirm->findChild<QLabel*>("agreementLink");
    ASSERT_NE(link, nullptr);
    // Emitting the signal stands in for a click on the link, whose place inside the label the test
    // does not know.
    emit link->linkActivated("agreement");
    flush();
    auto* agreement = dialogOf<EditorDialog>();
    ASSERT_NE(agreement, nullptr);
    EXPECT_EQ(agreement->objectName(), "marketAgreement");
    EXPECT_EQ(agreement->confirmButton()->text(), "已了解");
    QTest::mouseClick(agreement->confirmButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(dialogOf<EditorDialog>(), confirm) << "the agreement lay on top";

    // The reply changes before the confirmation, so the reload that follows finds the entry as
    // downloaded with a count of 4. The count was 3 before, so a 4 on the card can only come from
    // the service.
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "备份", content, false, true, 4), 1)));
    server.clearLog();
    QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(
        spinUntil([&] { return toasts().contains("下载成功:下载成功，可在快捷命令中查看"); }));
    EXPECT_TRUE(storedFirst) << "the copy was stored before the service heard of it";
    const auto stored = commands->listCommandByGroupId("0");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0)->name, "备份");
    EXPECT_EQ(stored.at(0)->code, QString::fromStdString(content));
    ASSERT_TRUE(stored.at(0)->codeParams.has_value());
    EXPECT_EQ(stored.at(0)->codeParams->size(), 2) << "one entry per placeholder, repeats too";
    // The body pairs the entry's id with the id of the local copy just stored, so the copy's id
    // has to exist before the request is built.
    const auto used = server.requests("POST", "/command/use");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used.at(0).body,
              R"({"commandId":"m1","syncCommandId":")" + stored.at(0)->id.toStdString() + R"("})");
    // The card is looked up on each turn, since the reload may replace it and for a moment there
    // may be none.
    ASSERT_TRUE(spinUntil([&] {
        CommandMarketItem* reloaded = item("m1");
        return reloaded != nullptr && reloaded->downloadButton()->text() == "已下载";
    }));
    EXPECT_EQ(item("m1")->findChild<QLabel*>("marketUseNum")->text(), "下载次数: 4");

    // Refused: the message, and the local copy stays.
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m1", "备份", content), 1)));
    // Choosing category 0 loads the page again, now with the entry as not downloaded; on an 已下载
    // card the next tap would be ignored.
    market->selectByClassId(0);
    waitIdle();
    server.on("POST", "/command/use",
              HttpReply::json(R"({"success":false,"message":"下载次数已达上限"})"));
    QTest::mouseClick(item("m1")->downloadButton(), Qt::LeftButton);
    flush();
    QTest::mouseClick(dialogOf<EditorDialog>()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return toasts().last() == "下载失败:下载次数已达上限"; }));
    // One copy from the accepted download and one from the refused one: a second download adds a
    // copy and does not replace the first.
    EXPECT_EQ(commands->listCommandByGroupId("0").size(), 2);
}

// The sharer's command id is the service's text: whatever it holds, it is one segment of the
// removal's path, so the request (and the account's token) goes nowhere else.
TEST_F(MarketPage, TheSharersCommandIdIsOneSegmentOfTheRemovalsPath) {
    // The helper puts "sync-" before the id to form the sharer's command id, so the question mark,
    // hash, slashes and dots all end up in the path's last segment.
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m?x#y/../z", "磁盘", "df -h", true), 1)));
    showPage();
    server.clearLog();
    QTest::mouseClick(item("m?x#y/../z")->removeButton(), Qt::LeftButton);
    flush();
    QTest::mouseClick(dialogOf<EditorDialog>()->confirmButton(), Qt::LeftButton);
    std::vector<HttpRequestRecord> posts;
    // Collects POSTs to whatever path, because an id split at "?" or "/" would arrive somewhere
    // else and a search for the expected path would miss it. The list is cleared on each turn, as
    // the condition runs many times over the same log.
    ASSERT_TRUE(spinUntil([&] {
        posts.clear();
        for (const HttpRequestRecord& request : server.requests()) {
            if (request.method == "POST") {
                posts.push_back(request);
            }
        }
        return !posts.empty();
    }));
    ASSERT_EQ(posts.size(), 1u);
    // The target is the path as sent, with "?" as %3F, "#" as %23 and "/" as %2F, which leaves
    // ".." as plain characters within the segment. The path below is the decoded form and gives
    // the id back unchanged.
    EXPECT_EQ(posts[0].target, "/command/delete/sync-m%3Fx%23y%2F..%2Fz");
    EXPECT_EQ(posts[0].path, "/command/delete/sync-m?x#y/../z");
}

TEST_F(MarketPage, RemovingPostsTheSharersCommandIdWithoutABodyAndReloadsOnSuccess) {
    server.on("GET", "/command/page",
              HttpReply::json(pageReply(marketRecord("m2", "磁盘", "df -h", true), 1)));
    server.on("POST", "/command/delete/sync-m2", HttpReply::json(R"({"success":true})"));
    showPage();
    QTest::mouseClick(item("m2")->removeButton(), Qt::LeftButton);
    flush();
    auto* confirm = dialogOf<EditorDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->objectName(), "marketRemoveDialog");
    // Cancelling closes the dialog and must send nothing; the settle below gives a wrong request
    // time to show up.
    QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(topDialog(), nullptr);
    settle();
    EXPECT_TRUE(server.requests("POST", "/command/delete/sync-m2").empty());

    // Set before the confirmation, so the reload already finds the page without the entry.
    server.on("GET", "/command/page", HttpReply::json(pageReply("", 0)));
    server.clearLog();
    QTest::mouseClick(item("m2")->removeButton(), Qt::LeftButton);
    flush();
    QTest::mouseClick(dialogOf<EditorDialog>()->confirmButton(), Qt::LeftButton);
    // The reload follows the service's success, so once its query is in the log the removal is
    // there too and can be read without another wait.
    ASSERT_TRUE(spinUntil([&] { return !pageQueries().empty(); })) << "reloaded";
    const auto removed = server.requests("POST", "/command/delete/sync-m2");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed.at(0).body, "");
    // The entry's own id, m2, must not be used for the removal; only the sharer's command id is.
    EXPECT_TRUE(server.requests("POST", "/command/delete/m2").empty());
}

}  // namespace
