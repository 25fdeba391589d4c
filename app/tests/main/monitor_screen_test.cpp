// The monitor panel of the real program under a private X server, beside a live tab of the
// loopback sshd: once the probes have sampled a few times its chart draws the CPU line in
// the primary blue and the memory line in the secondary green.

#include "window_test.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QColor kCpuLine(0x2B, 0x64, 0xF6);
const QColor kMemoryLine(0x5B, 0xD8, 0xB2);

using MonitorScreen = ManagedWindowTest;

TEST_F(MonitorScreen, ALivePanelDrawsBothLinesInTheirColours) {
    KORVANE_REQUIRE_PEER(sshd, "sshd");
    ASSERT_TRUE(startWithTab(sshd, Theme::Light));
    ASSERT_EQ(probe->command("panel 0"), std::optional<QString>("ok"));

    // The chart shows up with the first CPU figures, some three seconds after the connect.
    std::optional<QRect> chart;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        chart = probe->rect("area cpuUsageChartView");
        if (chart && chart->width() > 100) {
            break;
        }
        QThread::msleep(200);
    }
    ASSERT_TRUE(chart.has_value());
    // A line needs two samples: the CPU's second run ends three seconds after the first.
    const QImage screen = probe->screenWhen(
        [&](const QImage& s) {
            return pixelsNear(s, *chart, kCpuLine, 40) > 40 &&
                   pixelsNear(s, *chart, kMemoryLine, 40) > 40;
        },
        30000);
    EXPECT_GT(pixelsNear(screen, *chart, kCpuLine, 40), 40) << "the CPU line";
    EXPECT_GT(pixelsNear(screen, *chart, kMemoryLine, 40), 40) << "the memory line";
}

}  // namespace
