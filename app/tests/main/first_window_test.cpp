// The real program under a private X server: its window appears at its size, centred,
// frameless, and paints its frame; the caption's close button and the confirmation end it
// with exit code zero and no sanitizer report.

#include "child_sanitizers.h"
#include "window_test.h"

#include "testing/image_checks.h"
#include "testing/private_home.h"

#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

using FirstWindow = WindowTest;

// The confirmation's last button, "确定": the rightmost text in the buttons' colour, which
// only the dialog has at full brightness while the page behind it is dimmed.
std::optional<QPoint> confirmButton(const QImage& screen, const QRect& window) {
    const QColor buttonText(0x5b, 0xd8, 0xb2);
    std::optional<QPoint> rightmost;
    for (int y = window.top(); y <= window.bottom(); ++y) {
        for (int x = window.left(); x <= window.right(); ++x) {
            if (testing_support::channelDistance(screen.pixelColor(x, y), buttonText) <= 12 &&
                (!rightmost || x > rightmost->x())) {
                rightmost = QPoint(x, y);
            }
        }
    }
    // The rightmost stroke of the two glyphs lies a few pixels inside their right edge.
    return rightmost ? std::optional<QPoint>(*rightmost - QPoint(10, 0)) : std::nullopt;
}

TEST_F(FirstWindow, OpensCentredAtItsSizeAndPaintsTheFrame) {
    const ChildSanitizerLog sanitizers(QStringLiteral("korvane"));
    QProcessEnvironment environment = x->environment();
    sanitizers.apply(environment);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::currentPath());
    program.start(KORVANE_BINARY, {});
    ASSERT_TRUE(program.waitForStarted(5000));

    const auto geometry = x->waitForWindow("^Korvane$", 20000);
    ASSERT_TRUE(geometry.has_value()) << "no Korvane window appeared";
    EXPECT_EQ(geometry->size(), QSize(1300, 800));
    EXPECT_EQ(geometry->topLeft(), QPoint(150, 100)) << "the window is centred on the screen";

    // Give the first frame time to paint, then look at it.
    QImage screen;
    for (int attempt = 0; attempt < 30; ++attempt) {
        screen = x->screenshot();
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

    // The program leaves as a user ends it, so that its exit runs the leak check.
    ASSERT_TRUE(x->xdotool({"mousemove", QString::number(geometry->right() - 22),
                            QString::number(geometry->top() + 15), "click", "1"}));
    std::optional<QPoint> confirm;
    for (int attempt = 0; attempt < 50 && !confirm; ++attempt) {
        QThread::msleep(200);
        confirm = confirmButton(x->screenshot(), *geometry);
    }
    ASSERT_TRUE(confirm.has_value()) << "the close button asks before the program ends";
    ASSERT_TRUE(x->xdotool(
        {"mousemove", QString::number(confirm->x()), QString::number(confirm->y()), "click", "1"}));
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    EXPECT_TRUE(ended) << "the confirmation ends the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString reports = sanitizers.reports();
    EXPECT_TRUE(reports.isEmpty()) << reports.toStdString();
}

}  // namespace
