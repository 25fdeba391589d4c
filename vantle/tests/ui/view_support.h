#pragma once
// A terminal in a view on the offscreen platform, with what it sends to the host and its
// size changes recorded, the frames it schedules waited for, and its gestures' time
// stepped by the test.

#include "paint_support.h"
#include "screen_check.h"
#include "stepped_gesture_clock.h"

#include "vantle/terminal.h"
#include "vantle/ui/terminal_view.h"
#include "vantle/utf8.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vantle::view_test {

// C059 (fonts-urw-base35) at 9 px advances exactly 8 px per "m"; with a line height of
// 17/9 a cell is 8 x 17 pixels, whole numbers that keep expected positions exact.
inline TerminalStyle eightBySeventeen() {
    TerminalStyle style;
    style.fontFamily = QStringLiteral("C059");
    style.fontSize = 9;
    style.lineHeight = 17.0 / 9.0;
    return style;
}

struct SizeChange {
    int columns, rows, pixelWidth, pixelHeight;
    friend bool operator==(const SizeChange&, const SizeChange&) = default;
};

inline void PrintTo(const SizeChange& change, std::ostream* out) {
    *out << "(" << change.columns << ", " << change.rows << ", " << change.pixelWidth << ", "
         << change.pixelHeight << ")";
}

class ViewHarness {
public:
    explicit ViewHarness(QSize size = {800, 600}, TerminalStyle style = eightBySeventeen(),
                         int maxLines = 1000)
        : terminal(maxLines) {
        terminal.onSend = [this](const std::u32string& text) { sent += toUtf8(text); };
        terminal.onSizeChange = [this](int columns, int rows, int width, int height) {
            sizeChanges.push_back({columns, rows, width, height});
        };
        view = std::make_unique<TerminalView>(terminal, paint_test::testTheme(), style, nullptr,
                                              gestureClock);
        view->resize(size);
    }

    TerminalRenderer& renderer() const { return view->renderTerminal(); }
    QSizeF cell() const { return renderer().cellSize(); }

    // Shows the view with the focus and waits for its first frame.
    void show() {
        view->show();
        view->activateWindow();
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }

    void write(std::u32string_view text) { terminal.write(text); }

    // Until the frame that output asked for is painted.
    void settle() const {
        for (int round = 0; round < 3; ++round) {
            (void)QTest::qWaitFor([this] { return !renderer().hasPendingFrame(); }, 5000);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The view as the window system holds it: what was painted, frame after frame.
    QImage screenshot() const {
        return view->screen()
            ->grabWindow(view->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The cell of buffer line `line` and `column` on the screenshot.
    QPointF centreOf(int column, int line) const {
        const QSizeF size = cell();
        const QPointF origin = renderer().geometry().topLeft();
        return origin + QPointF((column + 0.5) * size.width(), (line + 0.5) * size.height() -
                                                                   renderer().scrollOffset() +
                                                                   renderer().padding().top());
    }

    std::string takeSent() { return std::exchange(sent, {}); }

    Terminal terminal;
    std::string sent;
    std::vector<SizeChange> sizeChanges;
    SteppedGestureClock gestureClock;
    std::unique_ptr<TerminalView> view;
};

}  // namespace vantle::view_test
