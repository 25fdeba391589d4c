// The AI panel of the real program under a private X server, asked a question as the
// terminal asks one: the greeting's robot on blue at the panel's left, the question's
// person on green at its right, and the answer streamed in from the local HTTP server; a
// question asked into the open panel, typed or from the terminal's menu, fills the bubble's
// room before it wraps.

#include "frame_probe_run.h"
#include "scoped_service_address.h"

#include "testing/private_home.h"
#include "testing/test_http_server.h"

#include <gtest/gtest.h>

namespace {

using testing_support::XvfbDisplay;

const QColor kAvatarGreen(0x4C, 0xAF, 0x50);
const QColor kAvatarBlue(0x44, 0x8A, 0xFF);

std::optional<QRect> areaOf(const std::optional<QString>& answer) {
    if (!answer || !answer->startsWith("rect ")) {
        return std::nullopt;
    }
    const QStringList parts = answer->split(' ');
    return QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt());
}

TEST(AiPanelScreen, TheGreetingAndAQuestionShowTheirAvatarsInTheirColoursOnTheirSides) {
    XvfbDisplay x({1600, 1000, false});
    if (!x.isRunning()) {
        GTEST_SKIP() << x.error().toStdString();
    }
    testing_support::TestHttpServer server;
    testing_support::HttpReply reply;
    reply.chunks = {"data: 用 `df -h` 查看各分区的占用。\n\n"};
    server.on("POST", "/ai", reply);
    ScopedServiceAddress address(server.baseUrl());
    FrameProbeRun probe(x);
    ASSERT_TRUE(probe.window.has_value()) << "no Korvane window appeared";
    const QRect window = *probe.window;
    x.xdotool({"mousemove", "5", "5"});

    ASSERT_EQ(probe.command("ask 如何查看磁盘占用?"), std::optional<QString>("ok"));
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
        robot = areaOf(probe.command("area aiAvatarAi"));
        person = areaOf(probe.command("area aiAvatarUser"));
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
        probe.screenWhen([&](const QImage& s) { return mismatches(s).isEmpty(); });
    screen.save(QString::fromStdString((testing_support::testRoot() / "ai_panel.png").string()));
    EXPECT_EQ(mismatches(screen).join("; ").toStdString(), "");
    EXPECT_EQ(server.requests("POST", "/ai").size(), 1u);
}

// How a question reaches the panel once it is open.
struct OpenPanelRoad {
    const char* what;
    bool typed;  // into the panel's field; else asked as the terminal's menu asks
};

TEST(AiPanelScreen, AQuestionAskedIntoTheOpenPanelFillsItsRoomBeforeItWraps) {
    // With a window manager, which gives the window the keyboard.
    XvfbDisplay x({1600, 1000, true});
    if (!x.isRunning()) {
        GTEST_SKIP() << x.error().toStdString();
    }
    testing_support::TestHttpServer server;
    testing_support::HttpReply reply;
    reply.chunks = {"data: du\n\n"};
    server.on("POST", "/ai", reply);
    ScopedServiceAddress address(server.baseUrl());
    const QString question = "how do I find which process uses the most disk space";
    for (const OpenPanelRoad road : {OpenPanelRoad{"typed into the field", true},
                                     OpenPanelRoad{"asked from the terminal's menu", false}}) {
        FrameProbeRun probe(x);
        ASSERT_TRUE(probe.window.has_value()) << road.what;
        const auto click = [&](const QRect& rect) {
            return x.xdotool({"mousemove", QString::number(rect.center().x()),
                              QString::number(rect.center().y()), "click", "1"});
        };
        const std::optional<QRect> item = probe.rect("menu-item ai");
        ASSERT_TRUE(item && click(*item)) << road.what;
        // Open, with the greeting in its bubble, and still: the field the same three times
        // in a row (the panel slides in).
        std::optional<QRect> field;
        for (int steady = 0, attempt = 0; steady < 3 && attempt < 100; ++attempt) {
            QThread::msleep(200);
            const std::optional<QRect> now = probe.rect("area aiInput");
            steady = now && now == field && probe.rect("area aiBubbleAi") ? steady + 1 : 0;
            field = now;
        }
        ASSERT_TRUE(field.has_value()) << road.what;
        if (road.typed) {
            ASSERT_TRUE(click(*field));
            // The keys go out once the field has the keyboard (and the window the X focus).
            ASSERT_TRUE(probe.waitForAnswer("focus", "focus QLineEdit aiInput", 10000));
            ASSERT_TRUE(x.xdotool({"type", "--delay", "20", question}));
            ASSERT_TRUE(x.xdotool({"key", "Return"}));
        } else {
            ASSERT_EQ(probe.command("ask " + question), std::optional<QString>("ok"));
        }
        std::optional<QRect> bubble;
        for (int attempt = 0; attempt < 50 && !bubble; ++attempt) {
            QThread::msleep(100);
            bubble = probe.rect("area aiBubbleUser");
        }
        ASSERT_TRUE(bubble.has_value()) << road.what;
        // Settled: the same size three times in a row.
        for (int steady = 0, attempt = 0; steady < 3 && attempt < 50; ++attempt) {
            QThread::msleep(200);
            const std::optional<QRect> now = probe.rect("area aiBubbleUser");
            steady = now == bubble ? steady + 1 : 0;
            bubble = now;
        }
        ASSERT_TRUE(bubble.has_value()) << road.what;
        // The greeting is one line a little narrower than the room; the question is wider
        // than the room, so it fills it and needs two lines.
        const std::optional<QRect> greeting = probe.rect("area aiBubbleAi");
        ASSERT_TRUE(greeting.has_value());
        EXPECT_GE(bubble->width(), greeting->width() * 9 / 10)
            << road.what << ": " << bubble->width() << "x" << bubble->height();
        EXPECT_LE(bubble->height(), 2 * greeting->height())
            << road.what << ": " << bubble->width() << "x" << bubble->height();
    }
}

}  // namespace
