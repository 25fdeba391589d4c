// The monitor panel of the real program under a private X server, beside a live tab of the
// loopback sshd: once the probes have sampled a few times its chart draws the CPU line in
// the primary blue and the memory line in the secondary green.

#include "frame_probe_run.h"

#include "testing/peer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testing_support::XvfbDisplay;

TEST(MonitorScreen, ALivePanelDrawsBothLinesInTheirColours) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    XvfbDisplay x({1600, 1000, true});
    if (!x.isRunning()) {
        GTEST_SKIP() << x.error().toStdString();
    }
    trustLoopbackSshd(sshd);
    FrameProbeRun probe(x);
    ASSERT_TRUE(probe.window.has_value()) << "no Korvane window appeared";
    ASSERT_EQ(probe.command("theme 2"), std::optional<QString>("ok"));
    ASSERT_EQ(probe.command(QString("term %1 %2 %3 %4")
                                .arg(QString::fromStdString(sshd.get("HOST")))
                                .arg(sshd.getInt("PORT"))
                                .arg(QString::fromStdString(sshd.get("USER")))
                                .arg(QString::fromStdString(sshd.get("PASSWORD")))),
              std::optional<QString>("ok"));
    ASSERT_EQ(probe.command("panel 0"), std::optional<QString>("ok"));

    // The chart shows up with the first CPU figures, some three seconds after the connect.
    std::optional<QRect> chart;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        chart = probe.rect("area cpuUsageChartView");
        if (chart && chart->width() > 100) {
            break;
        }
        QThread::msleep(200);
    }
    ASSERT_TRUE(chart.has_value());
    const QColor primary(0x2B, 0x64, 0xF6);
    const QColor secondary(0x5B, 0xD8, 0xB2);
    // A line needs two samples: the CPU's second run ends three seconds after the first.
    const QImage screen = probe.screenWhen(
        [&](const QImage& s) {
            return pixelsNear(s, *chart, primary, 40) > 40 &&
                   pixelsNear(s, *chart, secondary, 40) > 40;
        },
        30000);
    EXPECT_GT(pixelsNear(screen, *chart, primary, 40), 40) << "the CPU line";
    EXPECT_GT(pixelsNear(screen, *chart, secondary, 40), 40) << "the memory line";
}

}  // namespace
