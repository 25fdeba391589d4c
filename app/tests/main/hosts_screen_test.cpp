// The hosts page of the real program under a private X server: thirty hosts in four groups,
// pinged through the fake ping at 30, 80 and 150 ms, show the header, each row's group dot
// in its colour with its alpha over the row, the ping texts in green, orange and red and
// the alternating shades; with no host, the animation plays above its text.

#include "fake_ping.h"
#include "window_test.h"

#include "testing/private_home.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

const QColor kPage(0x14, 0x17, 0x18);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kRed(0xF4, 0x43, 0x36);

// The colour `top` at its alpha over an opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    // Plain source-over blending, channel by channel; the result is opaque, so it can serve as the
    // bottom of a further call.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a),
                            top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// Every other row: white at 10/255 over the page.
const QColor kShadedRow = over(QColor(255, 255, 255, 10), kPage);

struct Group {
    const char* id;
    const char* argb;
    // The same colour as `argb`, which puts the alpha first while QColor takes it last. Change the
    // two together, since the program gets the text and the pixel check uses this one.
    QColor color;
};
const Group kGroups[] = {
    {"g1", "FF2B64F6", QColor(0x2B, 0x64, 0xF6, 0xFF)},
    {"g2", "80F44336", QColor(0xF4, 0x43, 0x36, 0x80)},
    {"g3", "FF4CAF50", QColor(0x4C, 0xAF, 0x50, 0xFF)},
    {"g4", "66FFEB3B", QColor(0xFF, 0xEB, 0x3B, 0x66)},
};
// Row n expects entry n % 3, so the order must match the green, orange, red list in the test.
const int kPings[] = {30, 80, 150};

class HostsScreen : public WindowTest {
protected:
    // The fake's folder goes in front of PATH, so a lookup of ping finds it before the system's.
    // This has to happen before start(), as a child process gets its environment when it is
    // launched.
    void SetUp() override {
        ping.emplace(QString::fromStdString((testing_support::testRoot() / "fake-ping").string()));
        for (const int ms : kPings) {
            ping->answer(QStringLiteral("127.0.0.%1").arg(ms), QString::number(ms) + ".4");
        }
        _path = qEnvironmentVariable("PATH");
        qputenv("PATH", (ping->folder() + ":" + _path).toUtf8());
        WindowTest::SetUp();
    }
    void TearDown() override { qputenv("PATH", _path.toUtf8()); }

    std::optional<FakePing> ping;

private:
    QString _path;
};

TEST_F(HostsScreen, ThirtyHostsShowTheHeaderGroupDotsPingColoursAndShades) {
    ASSERT_TRUE(start());
    // The pointer off the window, so that no row is hovered.
    x->xdotool({"mousemove", "5", "5"});
    for (const Group& group : kGroups) {
        ASSERT_EQ(
            probe->command(QStringLiteral("group %1 %2 %3").arg(group.id, group.argb, group.id)),
            std::optional<QString>("ok"));
    }
    for (int i = 0; i < 30; ++i) {
        const QString line = QStringLiteral("host h%1 %2 127.0.0.%3 host %1")
                                 .arg(i, 2, 10, QChar('0'))
                                 .arg(kGroups[i % 4].id)
                                 .arg(kPings[i % 3]);
        ASSERT_EQ(probe->command(line), std::optional<QString>("ok"));
    }
    // The rows wholly on the screen.
    QList<int> rows;
    std::optional<QRect> table = probe->rect("area hostsTableViewport");
    ASSERT_TRUE(table.has_value());
    for (int row = 0; row < 30; ++row) {
        const auto cell = probe->rect(QStringLiteral("cell %1 0").arg(row));
        if (cell && table->contains(*cell)) {
            rows.append(row);
        }
    }
    // Eight consecutive rows cover the four groups, the three ping colours and both shades.
    ASSERT_GE(rows.size(), 8);

    // Returns the names of the failed checks instead of a bool, so one function serves both as the
    // polling condition and as the failure message.
    const auto mismatches = [&](const QImage& screen) {
        QStringList missing;
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) {
                missing.append(what);
            }
        };
        const QRect header(table->left(), table->top() - 44, table->width(), 44);
        check(pixelsNear(screen, header, Qt::white, 60) > 200, "the header's titles");
        for (const int row : rows) {
            const QColor background = row % 2 == 1 ? kShadedRow : kPage;
            const QRect group = *probe->rect(QStringLiteral("cell %1 5").arg(row));
            // QRect::center() rounds down: a cell of height 10 at top 0 gives 4, and the added 1
            // makes it 5.
            const QPoint dot(group.left() + 12 + 5, group.center().y() + 1);
            // The dot blends with its own row's shade. Row 1 is g2, alpha 128/255, over the shaded
            // row of about (29, 32, 33), which gives about (137, 50, 44).
            const QColor expectedDot = over(kGroups[row % 4].color, background);
            check(channelDistance(screen.pixelColor(dot), expectedDot) <= 4,
                  QString("row %1 group dot").arg(row));
            const QRect pingCell = *probe->rect(QStringLiteral("cell %1 4").arg(row));
            const QColor pingColor = QList<QColor>{kGreen, kOrange, kRed}[row % 3];
            // Smoothed glyph edges mix with the background, hence the wide tolerance and the low
            // pixel count.
            check(pixelsNear(screen, pingCell, pingColor, 40) > 15,
                  QString("row %1 ping text").arg(row));
            const QRect remark = *probe->rect(QStringLiteral("cell %1 2").arg(row));
            // The right half of the cell, trimmed by 4 pixels, must be bare background in every
            // pixel, so a remark reaching past the middle would fail here.
            const QRect empty(remark.center().x(), remark.top() + 4, remark.width() / 2 - 4,
                              remark.height() - 8);
            check(pixelsNear(screen, empty, background, 1) == empty.width() * empty.height(),
                  QString("row %1 shade").arg(row));
        }
        return missing;
    };
    const QImage screen =
        probe->screenWhen([&](const QImage& s) { return mismatches(s).isEmpty(); });
    // Saved ahead of the expectation, so the picture is written on a failure too.
    screen.save(QString::fromStdString((testing_support::testRoot() / "hosts.png").string()));
    EXPECT_EQ(mismatches(screen).join("; ").toStdString(), "");
}

TEST_F(HostsScreen, WithNoHostTheAnimationPlaysAboveItsText) {
    ASSERT_TRUE(start());
    std::optional<QRect> animation;
    std::optional<QRect> text;
    // Both rectangles are asked for anew in each pass, so they must be present in the same one;
    // the sleeps allow about five seconds.
    for (int attempt = 0; attempt < 50 && !(animation && text); ++attempt) {
        animation = probe->rect("area notHostAnimation");
        text = probe->rect("area noHostText");
        QThread::msleep(100);
    }
    ASSERT_TRUE(animation && text);
    EXPECT_EQ(animation->size(), QSize(300, 300));
    // QRect::bottom() is the last row inside the rectangle, so a greater top means no shared row.
    EXPECT_GT(text->top(), animation->bottom());
    const auto drawn = [&](const QImage& s) {
        const int area = animation->width() * animation->height();
        // For 300 by 300 pixels, more than 18000 must differ from the page colour.
        return area - pixelsNear(s, *animation, kPage, 2) > area / 5 &&
               pixelsNear(s, *text, Qt::white, 80) > 20;
    };
    const QImage first = probe->screenWhen(drawn);
    EXPECT_TRUE(drawn(first)) << "the animation and the text show";
    // It plays: a later frame differs.
    const QImage later = probe->screenWhen(
        [&](const QImage& s) { return drawn(s) && s.copy(*animation) != first.copy(*animation); });
    // The later frame also had to satisfy `drawn`, so a blank frame does not pass for movement
    // while polling.
    EXPECT_NE(later.copy(*animation), first.copy(*animation));
}

}  // namespace
