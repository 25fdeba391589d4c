// The AI panel over the window under the offscreen platform: it opens 100 ms after the AI
// item is tapped (or a question is asked) at 94 % of the window's height in the bottom
// right corner, follows resizes while open, and closes with its close button; an answer
// streams on while it is closed.

#include "frame_fixture.h"
#include "scoped_service_address.h"

#include "core/menu/menu_logic.h"
#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/ai/ai_page.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/menu/ai_panel.h"
#include "view/desktop/menu/menu_page.h"

#include "testing/test_http_server.h"

#include <QScrollArea>
#include <QToolButton>

namespace {

class AiPanelTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        home = std::make_unique<HomePage>();
        home->resize(1300, 800);
        home->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        menu = home->indexPage()->menu();
        ASSERT_TRUE(spinUntil([&] { return menu->aiPanel() != nullptr; }));
        panel = menu->aiPanel();
    }
    void TearDown() override {
        endOpenWork();
        home.reset();
        FrameTest::TearDown();
    }

    bool settledAt(int height) const {
        return panel->height() == height &&
               (height == 0 ? !panel->isVisible() : panel->isVisible());
    }

    testing_support::TestHttpServer server;
    ScopedServiceAddress address{server.baseUrl()};
    std::unique_ptr<HomePage> home;
    MenuPage* menu = nullptr;
    AiPanel* panel = nullptr;
};

TEST_F(AiPanelTest, TheAiItemOpensThePanelAShortWhileLaterAtMostOfTheWindowHeight) {
    EXPECT_EQ(panel->panelHeight(), 0);
    EXPECT_FALSE(panel->isVisible());
    QTest::mouseClick(menu->item("ai"), Qt::LeftButton);
    EXPECT_EQ(panel->panelHeight(), 0) << "not at once";
    EXPECT_EQ(InstanceRegistry::findOrPut<MenuLogic>()->state->selected.get(), "hosts");

    ASSERT_TRUE(spinUntil([&] { return settledAt(752); }));  // 0.94 x 800
    EXPECT_EQ(panel->panelHeight(), 0.94 * 800);
    EXPECT_EQ(panel->geometry(), QRect(1300 - 380, 800 - 752, 380, 752));
    EXPECT_NE(panel->findChild<AiPage*>(), nullptr);

    home->resize(1400, 900);
    ASSERT_TRUE(spinUntil([&] { return settledAt(846); }));  // 0.94 x 900
    EXPECT_EQ(panel->geometry(), QRect(1400 - 380, 900 - 846, 380, 846));

    QTest::mouseClick(panel->findChild<QToolButton*>("aiPanelClose"), Qt::LeftButton);
    EXPECT_EQ(panel->panelHeight(), 0);
    ASSERT_TRUE(spinUntil([&] { return settledAt(0); }));

    home->resize(1300, 800);
    spinFor(AiPanel::kOpenDelayMilliseconds + AiPanel::kAnimationMilliseconds + 100);
    EXPECT_TRUE(settledAt(0)) << "a resize leaves a closed panel closed";
}

TEST_F(AiPanelTest, AQuestionFromAnotherScreenOpensItEvenWithTheMenuClosed) {
    auto ai = InstanceRegistry::findOrPut<AiLogic>();
    InstanceRegistry::findOrPut<IndexLogic>()->state->menuWidth.set(0);
    ASSERT_TRUE(spinUntil([&] { return home->indexPage()->menuColumn()->width() == 0; }));
    ai->state->question.set("");
    spinFor(AiPanel::kOpenDelayMilliseconds + 50);
    EXPECT_EQ(panel->panelHeight(), 0) << "an empty question opens nothing";
    ai->state->question.set("如何查看磁盘占用?");
    ASSERT_TRUE(spinUntil([&] { return settledAt(752); }));
}

TEST_F(AiPanelTest, TheFirstQuestionOfAWindowWhosePanelWasNeverBuiltIsAskedAndAnswered) {
    testing_support::HttpReply answer;
    answer.chunks = {"data: 用 df -h\n\n"};
    server.on("POST", "/ai", answer);
    // A window whose menu has not shown yet: no panel until the question builds it.
    home.reset();
    home = std::make_unique<HomePage>();
    home->resize(1300, 800);
    menu = home->indexPage()->menu();
    ASSERT_EQ(menu->aiPanel(), nullptr);
    auto ai = InstanceRegistry::findOrPut<AiLogic>();
    // As the terminal's menu asks.
    ai->state->question.set(QStringLiteral("如何查看磁盘占用?"));
    ai->state->question.set(QString());
    ASSERT_NE(menu->aiPanel(), nullptr);
    AiPage* page = menu->aiPanel()->findChild<AiPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(spinUntil([&] { return page->messages().size() == 3; }));
    EXPECT_EQ(page->messages().at(1).message, "如何查看磁盘占用?");
    ASSERT_TRUE(spinUntil([&] { return page->messages().at(2).message == " 用 df -h"; }));
    EXPECT_EQ(server.requests("POST", "/ai").size(), 1u);

    // Once the window shows, the question's bubble is as wide as its one line of text, no
    // wider than 0.7 of the window.
    home->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
    const QWidget* bubble = page->items().at(1)->bubble();
    // The bubble's text is 15 pixels high; the bubble adds 10 of padding above and below.
    QFont text = bubble->font();
    text.setPixelSize(15);
    const double line = QFontMetrics(text).lineSpacing();
    EXPECT_TRUE(spinUntil([&] { return bubble->height() < 20 + 1.7 * line; }))
        << bubble->width() << "x" << bubble->height();
    EXPECT_LE(bubble->width(), 0.7 * home->width());
}

TEST_F(AiPanelTest, AnAnswerGrowsOnWhileThePanelIsClosedAndShowsWholeOnReopening) {
    testing_support::HttpReply slow;
    slow.chunks = {"data: 第一段\n\n", "data: 第二段\n\n", "data: 第三段\n\n"};
    // Long enough to open and close the panel between two chunks.
    slow.chunkPause = std::chrono::milliseconds(1500);
    server.on("POST", "/ai", slow);
    auto ai = InstanceRegistry::findOrPut<AiLogic>();
    ai->state->question.set(QStringLiteral("讲讲"));
    ai->state->question.set(QString());
    AiPage* page = panel->findChild<AiPage*>();
    const auto answer = [&] { return page->messages().at(2).message; };
    ASSERT_TRUE(spinUntil([&] { return settledAt(752) && answer() == " 第一段"; }));

    QTest::mouseClick(panel->findChild<QToolButton*>("aiPanelClose"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return settledAt(0); }));
    EXPECT_NE(answer(), " 第一段 第二段 第三段") << "closed in the middle of the answer";
    ASSERT_TRUE(spinUntil([&] { return answer() == " 第一段 第二段 第三段"; }));

    QTest::mouseClick(menu->item("ai"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return settledAt(752); }));
    const QWidget* bubble = page->items().at(2)->bubble();
    const QWidget* viewport = page->messageList()->viewport();
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_TRUE(
        viewport->rect().contains(QRect(bubble->mapTo(viewport, QPoint()), bubble->size())));
    EXPECT_EQ(page->messages().size(), 3);
}

TEST_F(AiPanelTest, ThePanelIsFrostedInTheThemeAndDialogsOpenAboveIt) {
    mainThemeModel().set(kLightThemeModel);
    EXPECT_LE(channelDistance(AiPanel::tint(), QColor(179, 179, 179)), 1);  // white x 0.7
    EXPECT_EQ(AiPanel::tint().alpha(), 51);
    mainThemeModel().set(kDarkThemeModel);
    EXPECT_LE(channelDistance(AiPanel::tint(), QColor(30, 34, 36)), 1);  // #141718 x 1.5
    EXPECT_EQ(AiPanel::tint().alpha(), 204);

    QTest::mouseClick(menu->item("ai"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return settledAt(752); }));
    // The page beneath is #141718; under the 80 % tint of #1E2224 it stays dark but not equal.
    const QImage image = home->grab().toImage();
    const QColor glass = image.pixelColor(1300 - 190, 790);
    EXPECT_LE(channelDistance(glass, QColor(28, 32, 33)), 3) << glass.name().toStdString();

    home->close();  // the close question
    QTest::qWait(0);
    const QObjectList children = home->children();
    qsizetype panelAt = children.indexOf(panel);
    qsizetype overlayAt = -1;
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (children[i]->inherits("ModalOverlay")) {
            overlayAt = i;
        }
    }
    EXPECT_GT(overlayAt, panelAt) << "the dialog lies above the panel";
}

// Questions of every shape, asked before the window first shows or once it shows, and the
// window made wider and its theme changed after: each bubble is as wide as its text up to the room
// it has (0.7 of the window, the panel's list), and as tall as the lines that width needs.
TEST_F(AiPanelTest, AQuestionBubbleFillsItsRoomBeforeItWrapsAndNeedsNoMoreLinesThanItsText) {
    const QString questions[] = {
        "How do I find which process uses the most disk space on my server, and how can I clean "
        "it up safely without breaking anything that runs?",
        QStringLiteral("如何查看服务器上哪个进程占用了最多的磁盘空间并且安全地清理它而不会破坏任何"
                       "正在运行的服务"),
        "why_does_this_very_long_configuration_value_name_never_break_on_a_space ok",
        "df -h",
    };
    for (const bool beforeShown : {true, false}) {
        SCOPED_TRACE(beforeShown ? "asked before the window shows" : "asked once it shows");
        home.reset();
        home = std::make_unique<HomePage>();
        home->resize(1200, 800);
        if (!beforeShown) {
            home->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        }
        menu = home->indexPage()->menu();
        auto ai = InstanceRegistry::findOrPut<AiLogic>();
        for (const QString& question : questions) {
            ai->state->question.set(question);
            ai->state->question.set(QString());
        }
        home->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
        AiPage* page = menu->aiPanel()->findChild<AiPage*>();
        ASSERT_NE(page, nullptr);
        // The second round also follows a change of theme, which renders every bubble anew.
        for (const QSize window : {QSize(1200, 800), QSize(1920, 1000)}) {
            home->resize(window);
            mainThemeModel().set(window.width() > 1200 ? kLightThemeModel : kDarkThemeModel);
            // The room once the panel has opened (its list lays out as it first shows).
            const auto room = [&] {
                return std::min(int(0.7 * window.width()),
                                page->messageList()->viewport()->width() - 20);
            };
            ASSERT_TRUE(spinUntil([&] { return menu->aiPanel()->isVisible() && room() > 300; }))
                << room();
            QFont text = page->font();
            text.setPixelSize(15);
            const QFontMetrics metrics(text);
            int question = 0;
            for (const AiMessageItem* item : page->items()) {
                if (!item->isQuestion()) {
                    continue;
                }
                const QString& asked = questions[question++];
                SCOPED_TRACE(asked.toStdString());
                // The bubble's padding is 10 on each side.
                const int natural = metrics.horizontalAdvance(asked);
                const QWidget* bubble = item->bubble();
                const auto fits = [&] {
                    const int inner = bubble->width() - 20;
                    const int lines = (natural + inner - 1) / std::max(1, inner);
                    return bubble->width() <= room() &&
                           inner >= std::min(natural, room() - 20) * 9 / 10 &&
                           bubble->height() <= 20 + (lines + 1) * metrics.lineSpacing();
                };
                EXPECT_TRUE(spinUntil(fits)) << bubble->width() << "x" << bubble->height() << " in "
                                             << room() << ", one line " << natural;
            }
        }
    }
}

}  // namespace
