// The AI panel of the real program under a private X server, asked a question as the
// terminal asks one: the greeting's robot on blue at the panel's left, the question's
// person on green at its right, and the answer streamed in from the local HTTP server; a
// question asked into the open panel, typed or from the terminal's menu, fills the bubble's
// room before it wraps.

#include "scoped_service_address.h"
#include "window_test.h"

#include "testing/private_home.h"
#include "testing/test_http_server.h"

#include <gtest/gtest.h>

namespace {

using AiPanelScreen = WindowTest;
using AiPanelScreenUnderAWindowManager = ManagedWindowTest;

const QColor kAvatarGreen(0x4C, 0xAF, 0x50);
const QColor kAvatarBlue(0x44, 0x8A, 0xFF);

// The local HTTP server streaming one answer to every question, at the service address the
// program started meanwhile reads.
struct AiService {
    explicit AiService(const std::string& answer) {
        testing_support::HttpReply reply;
        reply.chunks = {answer};
        server.on("POST", "/ai", reply);
    }

    testing_support::TestHttpServer server;
    ScopedServiceAddress address{server.baseUrl()};
};

TEST_F(AiPanelScreen, TheGreetingAndAQuestionShowTheirAvatarsInTheirColoursOnTheirSides) {
    AiService service("data: 用 `df -h` 查看各分区的占用。\n\n");
    ASSERT_TRUE(start()) << "no Korvane window appeared";
    const QRect window = *probe->window;
    x->xdotool({"mousemove", "5", "5"});

    ASSERT_EQ(probe->command("ask 如何查看磁盘占用?"), std::optional<QString>("ok"));
    const QRect panel(window.right() + 1 - 380, window.bottom() + 1 - 752, 380, 752);
    std::optional<QRect> robot;
    std::optional<QRect> person;
    const auto mismatches = [&](const QImage& screen) {
        QStringList missing;
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) {
                missing.append(what);
            }
        };
        robot = probe->rect("area aiAvatarAi");
        person = probe->rect("area aiAvatarUser");
        check(robot && panel.contains(*robot), "the greeting's avatar in the panel");
        check(person && panel.contains(*person), "the question's avatar in the panel");
        if (!robot || !person) {
            return missing;
        }
        // A circle of radius 15 is some 700 pixels, the white icon of 14 a tenth of them.
        check(pixelsNear(screen, *robot, kAvatarBlue, 8) > 450, "blue behind the robot");
        check(pixelsNear(screen, *robot, Qt::white, 8) > 20, "the white robot");
        check(pixelsNear(screen, *person, kAvatarGreen, 8) > 450, "green behind the person");
        check(pixelsNear(screen, *person, Qt::white, 8) > 20, "the white person");
        check(robot->left() - panel.left() < 40, "the robot at the left");
        check(panel.right() - person->right() < 40, "the person at the right");
        check(person->top() > robot->bottom(), "the question below the greeting");
        return missing;
    };
    const QImage screen =
        probe->screenWhen([&](const QImage& s) { return mismatches(s).isEmpty(); });
    screen.save(QString::fromStdString((testing_support::testRoot() / "ai_panel.png").string()));
    EXPECT_EQ(mismatches(screen).join("; ").toStdString(), "");
    EXPECT_EQ(service.server.requests("POST", "/ai").size(), 1u);
}

// How a question reaches the panel once it is open.
struct OpenPanelRoad {
    const char* what;
    bool typed;  // into the panel's field; else asked as the terminal's menu asks
};

// With a window manager, which gives the window the keyboard.
TEST_F(AiPanelScreenUnderAWindowManager, AQuestionAskedIntoTheOpenPanelFillsItsRoomBeforeItWraps) {
    const AiService service("data: du\n\n");
    const QString question = "how do I find which process uses the most disk space";
    for (const OpenPanelRoad road : {OpenPanelRoad{"typed into the field", true},
                                     OpenPanelRoad{"asked from the terminal's menu", false}}) {
        ASSERT_TRUE(start()) << road.what;
        const auto click = [&](const QRect& rect) {
            return x->xdotool({"mousemove", QString::number(rect.center().x()),
                               QString::number(rect.center().y()), "click", "1"});
        };
        const std::optional<QRect> item = probe->rect("menu-item ai");
        ASSERT_TRUE(item && click(*item)) << road.what;
        // Open, with the greeting in its bubble, and still: the field the same three times
        // in a row (the panel slides in).
        std::optional<QRect> field;
        for (int steady = 0, attempt = 0; steady < 3 && attempt < 100; ++attempt) {
            QThread::msleep(200);
            const std::optional<QRect> now = probe->rect("area aiInput");
            steady = now && now == field && probe->rect("area aiBubbleAi") ? steady + 1 : 0;
            field = now;
        }
        ASSERT_TRUE(field.has_value()) << road.what;
        if (road.typed) {
            ASSERT_TRUE(click(*field));
            // The keys go out once the field has the keyboard (and the window the X focus).
            ASSERT_TRUE(probe->waitForAnswer("focus", "focus QLineEdit aiInput", 10000));
            ASSERT_TRUE(x->xdotool({"type", "--delay", "20", question}));
            ASSERT_TRUE(x->xdotool({"key", "Return"}));
        } else {
            ASSERT_EQ(probe->command("ask " + question), std::optional<QString>("ok"));
        }
        std::optional<QRect> bubble;
        for (int attempt = 0; attempt < 50 && !bubble; ++attempt) {
            QThread::msleep(100);
            bubble = probe->rect("area aiBubbleUser");
        }
        ASSERT_TRUE(bubble.has_value()) << road.what;
        // Settled: the same size three times in a row.
        for (int steady = 0, attempt = 0; steady < 3 && attempt < 50; ++attempt) {
            QThread::msleep(200);
            const std::optional<QRect> now = probe->rect("area aiBubbleUser");
            steady = now == bubble ? steady + 1 : 0;
            bubble = now;
        }
        ASSERT_TRUE(bubble.has_value()) << road.what;
        // The greeting is one line a little narrower than the room; the question is wider
        // than the room, so it fills it and needs two lines.
        const std::optional<QRect> greeting = probe->rect("area aiBubbleAi");
        ASSERT_TRUE(greeting.has_value());
        EXPECT_GE(bubble->width(), greeting->width() * 9 / 10)
            << road.what << ": " << bubble->width() << "x" << bubble->height();
        EXPECT_LE(bubble->height(), 2 * greeting->height())
            << road.what << ": " << bubble->width() << "x" << bubble->height();
    }
}

}  // namespace
