// The real program under a private X server: its window appears at its size, centred,
// frameless, and paints its frame.

#include "testing/private_home.h"
#include "testing/xvfb_display.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using testing_support::XvfbDisplay;

TEST(FirstWindow, OpensCentredAtItsSizeAndPaintsTheFrame) {
    XvfbDisplay x({1600, 1000, false});
    if (!x.isRunning()) {
        GTEST_SKIP() << x.error().toStdString();
    }
    QProcess program;
    program.setProcessEnvironment(x.environment());
    program.setWorkingDirectory(QDir::currentPath());
    program.start(KORVANE_BINARY, {});
    ASSERT_TRUE(program.waitForStarted(5000));

    const auto geometry = x.waitForWindow("^Korvane$", 20000);
    ASSERT_TRUE(geometry.has_value()) << "no Korvane window appeared";
    EXPECT_EQ(geometry->size(), QSize(1300, 800));
    EXPECT_EQ(geometry->topLeft(), QPoint(150, 100)) << "the window is centred on the screen";

    // Give the first frame time to paint, then look at it.
    QImage screen;
    for (int attempt = 0; attempt < 30; ++attempt) {
        screen = x.screenshot();
        if (!screen.isNull() && screen.pixelColor(geometry->center()) == QColor(0x14, 0x17, 0x18)) {
            break;
        }
        QThread::msleep(200);
    }
    ASSERT_FALSE(screen.isNull());
    const QColor page(0x14, 0x17, 0x18);
    for (const QPoint at : {geometry->center(), geometry->topLeft() + QPoint(5, 5),
                            geometry->bottomRight() - QPoint(5, 5)}) {
        EXPECT_EQ(screen.pixelColor(at), page) << "at " << at.x() << "," << at.y();
    }
    // Outside the window the root stays black: the frame is exactly the window's size.
    EXPECT_EQ(screen.pixelColor(geometry->topLeft() - QPoint(5, 5)), QColor(Qt::black));
    EXPECT_EQ(screen.pixelColor(geometry->bottomRight() + QPoint(5, 5)), QColor(Qt::black));

    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished();
    }
}

}  // namespace
