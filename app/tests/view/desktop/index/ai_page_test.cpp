// The AI chat page against the local HTTP server, offscreen: questions from real keys and
// from the shared state, the anonymous request, answers streaming into their own bubbles,
// a retried answer replacing the broken one, and when the list scrolls. The test clock
// steps the retries and the scroll's delay.

#include "frame_fixture.h"
#include "manual_timer_source.h"
#include "scoped_service_address.h"

#include "core/logic/user/user_service_logic.h"
#include "core/model/records/user_model.h"
#include "view/desktop/ai/ai_logic.h"
#include "view/desktop/ai/ai_page.h"

#include "testing/test_http_server.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

using std::chrono::milliseconds;
using testing_support::HttpReply;
using testing_support::HttpRequestRecord;
using testing_support::TestHttpServer;

// The list opens with this one message, so the first question is at index 1 and its answer at 2,
// the second pair at 3 and 4.
const AiMessage kGreeting{"ai", "欢迎使用 Korvane 大模型！我可以帮您解答问题。"};

// Builds a reply sent chunk by chunk with a pause between chunks. A blank line ends an event, so a
// chunk without one leaves its event open.
HttpReply answer(std::vector<std::string> chunks, milliseconds pause = milliseconds(30)) {
    HttpReply reply;
    reply.chunks = std::move(chunks);
    reply.chunkPause = pause;
    return reply;
}

// Calls `seen` for each event of one type that reaches a widget.
class EventWatch : public QObject {
public:
    // The filter sits on the watched widget, so `seen` runs before the widget handles the event
    // itself.
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : _type(type), _seen(std::move(seen)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == _type) {
            _seen();
        }
        // Returning false passes the event on, so watching changes nothing for the widget.
        return false;
    }

private:
    QEvent::Type _type;
    std::function<void()> _seen;
};

class AiPageTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The clock has to be in place before the page exists, so that the page's delays run on it
        // and pass only when a test advances it.
        TimerSource::install(clock);
        page = std::make_unique<AiPage>();
        page->resize(380, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        // The page goes first, while the clock it was using is still installed.
        page.reset();
        TimerSource::install(nullptr);
        FrameTest::TearDown();
    }

    QString bubble(qsizetype index) const { return page->messages().at(index).message; }
    // Counts what has reached the server, which lags behind a send, so the tests wait for the
    // number rather than check it at once.
    std::size_t asked() const { return server.requests("POST", "/ai").size(); }
    std::shared_ptr<AiState> state() const { return InstanceRegistry::findOrPut<AiLogic>()->state; }
    void pressEnter() { QTest::keyClick(page->input(), Qt::Key_Return); }

    TestHttpServer server;
    // Declared after the server because it takes the server's address when it is constructed.
    ScopedServiceAddress address{server.baseUrl()};
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    std::unique_ptr<AiPage> page;
};

TEST_F(AiPageTest, TheSharedQuestionAsksEachNewTextThatIsNotEmptyAnonymously) {
    auto user = std::make_shared<UserModel>(1);
    user->id = QStringLiteral("u1");
    // With a signed-in user and a token in place, a request without the `ktoken` header shows that
    // the page leaves it out, not that there was none to send.
    user->token = QStringLiteral("secret-token");
    runTask(InstanceRegistry::findOrPut<UserServiceLogic>()->addUser(user));
    server.on("POST", "/ai", answer({"data: 好\n\n"}));
    EXPECT_EQ(page->messages(), QList<AiMessage>{kGreeting});

    state()->question.set(QString());
    state()->question.set(QStringLiteral("df 是什么"));
    state()->question.set(QStringLiteral("df 是什么"));
    // No events have run since the texts were set, so the question and its still empty answer join
    // the list within `set` itself, and the repeated text adds no second pair.
    EXPECT_EQ(page->messages(), (QList<AiMessage>{kGreeting, {"user", "df 是什么"}, {"ai", ""}}));
    state()->question.set(QString());
    state()->question.set(QStringLiteral("  "));
    // The greeting and two pairs make 5: the empty text adds nothing, while two spaces count as a
    // question here, unlike in the input field.
    EXPECT_EQ(page->messages().size(), 5);
    EXPECT_EQ(page->messages().at(3), (AiMessage{"user", "  "}));

    // The space after "data:" is kept as part of the answer, hence the leading space in " 好".
    ASSERT_TRUE(
        spinUntil([&] { return asked() == 2 && bubble(2) == " 好" && bubble(4) == " 好"; }));
    // The two requests race each other to the server.
    const auto log = server.requests("POST", "/ai");
    std::multiset<std::string> bodies;
    for (const HttpRequestRecord& request : log) {
        bodies.insert(request.body);
    }
    // The multiset ignores the order of the bodies but still counts each one. The escaped bytes
    // are 是什么 in UTF-8, so the text travels as raw UTF-8.
    EXPECT_EQ(bodies, (std::multiset<std::string>{
                          "{\"question\":\"df \xE6\x98\xAF\xE4\xBB\x80\xE4\xB9\x88\"}",
                          R"({"question":"  "})"}));
    for (const HttpRequestRecord& request : log) {
        EXPECT_FALSE(request.hasHeader("ktoken")) << "signed in, and still anonymous";
    }
}

TEST_F(AiPageTest, EnterSendsTheTypedTextAsItIsOrNothingWhenItIsBlank) {
    HttpReply silent;
    // Without a reply the answer's bubble stays empty, so the list can be compared exactly, and
    // the field is checked while the answer is still due.
    silent.neverAnswer = true;
    server.on("POST", "/ai", silent);
    QLineEdit* input = page->input();
    pressEnter();
    QTest::keyClicks(input, QStringLiteral("   "));
    pressEnter();
    EXPECT_EQ(input->text(), "   ") << "the blank text stays";
    EXPECT_EQ(page->messages().size(), 1);

    input->clear();
    // The field as it is when the first new message joins the list.
    std::optional<QString> fieldAtFirstMessage;
    // ChildAdded is delivered as the message's widget joins the list, so this catches the field in
    // the middle of the send. Only the first one is recorded.
    EventWatch watch(page->messageList()->widget(), QEvent::ChildAdded, [&] {
        if (!fieldAtFirstMessage) {
            fieldAtFirstMessage = input->text();
        }
    });
    QTest::keyClicks(input, QStringLiteral(" a "));
    pressEnter();
    // An optional that was never set differs from an empty string, so this also fails if no
    // message widget was added.
    EXPECT_EQ(fieldAtFirstMessage, QString());
    EXPECT_EQ(page->messages(), (QList<AiMessage>{kGreeting, {"user", " a "}, {"ai", ""}}));
    ASSERT_TRUE(spinUntil([&] { return asked() == 1; }));
    EXPECT_EQ(server.requests().front().body, R"({"question":" a "})");
    EXPECT_TRUE(input->isEnabled());
    EXPECT_FALSE(input->isReadOnly());
}

TEST_F(AiPageTest, TwoAnswersStreamingAtOnceEachFillTheirOwnBubble) {
    server.on("POST", "/ai", [](const HttpRequestRecord& request) {
        if (request.body.find("\xE7\x94\xB2") != std::string::npos) {  // 甲
            // The long pause leaves about 600 ms of this answer to come after its first chunk, so
            // the second question is sent while the first still streams.
            return answer({"data: 甲1\n\n", "data: 甲2\n\n", "data: 甲3\n\n"}, milliseconds(300));
        }
        return answer({"data: 乙1\n\n", "data: 乙2\n\n"});
    });
    page->sendMessage(QStringLiteral("甲"));
    ASSERT_TRUE(spinUntil([&] { return bubble(2) == " 甲1"; }));
    page->sendMessage(QStringLiteral("乙"));
    ASSERT_TRUE(spinUntil([&] { return bubble(2) == " 甲1 甲2 甲3" && bubble(4) == " 乙1 乙2"; }))
        << bubble(2).toStdString() << " | " << bubble(4).toStdString();
}

TEST_F(AiPageTest, ARetriedAnswerReplacesThePartTheBrokenResponseHadShown) {
    // The handler stays with the fixture's server after this body ends, so it shares ownership of
    // the counter.
    auto attempts = std::make_shared<std::atomic<int>>(0);
    server.on("POST", "/ai", [attempts](const HttpRequestRecord&) {
        if (++*attempts == 1) {
            // The first event is complete and gets shown; "data: 断" has no blank line after it
            // when the connection is cut.
            HttpReply cut = answer({"data: 旧的一半\n\n", "data: 断"});
            cut.cutAfterChunks = 2;
            return cut;
        }
        return answer({"data: 新\n\n", "data: 答案\n\n"});
    });
    page->sendMessage(QStringLiteral("q"));
    ASSERT_TRUE(spinUntil([&] { return bubble(2) == " 旧的一半"; }));
    // The retry may not be scheduled yet when the first half shows, so the clock is advanced on
    // each pass until the second request arrives.
    ASSERT_TRUE(spinUntil([&] {
        clock->advance(SseStream::kRetryDelay);
        return asked() == 2;
    }));
    ASSERT_TRUE(spinUntil([&] { return bubble(2) == " 新 答案"; })) << bubble(2).toStdString();
}

TEST_F(AiPageTest, TheListScrollsToItsEndWhenAChunkArrivesAndNotWhenAQuestionIsSent) {
    std::string lines;
    for (int i = 0; i < 60; ++i) {
        // A paragraph each, so that the answer is far taller than the list.
        lines += "data: 第" + std::to_string(i) + "行\ndata:\n";
    }
    // `lines` ends in a newline, so one more makes the blank line that closes the event: all 60
    // paragraphs arrive as one event, and a single scroll is pending below.
    server.on("POST", "/ai", answer({lines + "\n"}));
    QScrollBar* bar = page->messageList()->verticalScrollBar();
    page->sendMessage(QStringLiteral("长"));
    EXPECT_EQ(clock->pendingCount(), 0) << "a send schedules no scroll";
    ASSERT_TRUE(spinUntil([&] { return bubble(2).startsWith(" 第0行") && bar->maximum() > 0; }));
    EXPECT_EQ(clock->pendingCount(), 1);
    clock->advance(milliseconds(AiPage::kScrollDelayMilliseconds));
    // Before the list overflows, value and maximum are both 0 and would match without any scroll,
    // hence the check on the maximum.
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    HttpReply silent;
    silent.neverAnswer = true;
    server.on("POST", "/ai", silent);
    // From the top, a scroll to the end would show as a changed value.
    bar->setValue(0);
    page->sendMessage(QStringLiteral("再问"));
    ASSERT_TRUE(spinUntil([&] { return asked() == 2; }));
    EXPECT_EQ(clock->pendingCount(), 0);
    clock->advance(std::chrono::seconds(1));
    // Lets any work already posted to the event loop run before the position is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
