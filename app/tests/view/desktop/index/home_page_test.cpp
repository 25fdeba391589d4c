// The window frame under the offscreen platform: its layers, the caption buttons in both
// themes, the drag strip and the resize border (which move and resize by hand here, since
// the offscreen platform refuses system moves), and the close path.

#include "frame_fixture.h"

#include "scripted_ui_feedback.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/home/caption_buttons.h"
#include "view/desktop/home/drag_strip.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/home/resize_border.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/menu/menu_page.h"

#include <QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

#include <unistd.h>

namespace {

using Home = FrameTest;

const QColor kDarkPage(0x14, 0x17, 0x18);

class ShownHome : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        home = std::make_unique<HomePage>();
        home->setMinimumSize(1200, 800);
        home->setGeometry(100, 100, 1300, 800);
        home->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(home.get()));
    }
    void TearDown() override {
        endOpenWork();
        home.reset();
        FrameTest::TearDown();
    }

    // A press, moves in steps and a release, from and to window positions at the press,
    // sent where a real pointer would deliver them: to the view under the press, which
    // grabs the pointer. Global positions are the pointer's while the window moves.
    void drag(QPoint from, QPoint to) {
        QWidget* target = home->childAt(from);
        ASSERT_NE(target, nullptr);
        const QPoint globalFrom = home->mapToGlobal(from);
        const QPoint globalTo = home->mapToGlobal(to);
        auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
            QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global), button,
                              buttons, {});
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, globalFrom, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 5; ++step) {
            send(QEvent::MouseMove, globalFrom + (globalTo - globalFrom) * step / 5, Qt::NoButton,
                 Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, globalTo, Qt::LeftButton, Qt::NoButton);
    }

    ModalOverlay* overlay() const {
        for (ModalOverlay* candidate : home->findChildren<ModalOverlay*>()) {
            if (candidate->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    }

    QPushButton* dialogButton(const QString& text) const {
        for (QPushButton* button : overlay()->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    std::unique_ptr<HomePage> home;
};

TEST_F(ShownHome, LayersFillTheWindowWithTheCaptionAtTheTopRight) {
    EXPECT_EQ(home->indexPage()->geometry(), home->rect());
    EXPECT_EQ(home->captionButtons()->geometry(), QRect(1300 - 138, 0, 138, 30));
    const auto handles = home->findChildren<ResizeHandle*>();
    ASSERT_EQ(handles.size(), 8);
    QRegion border;
    for (const ResizeHandle* handle : handles) {
        border += handle->geometry();
        EXPECT_TRUE(handle->width() == 8 || handle->height() == 8);
    }
    EXPECT_EQ(border, QRegion(home->rect()).subtracted(home->rect().adjusted(8, 8, -8, -8)))
        << "an 8-pixel border along every edge";
    EXPECT_EQ(home->childAt(400, 400)->window(), home.get());
    EXPECT_FALSE(qobject_cast<ResizeHandle*>(home->childAt(400, 400)));
}

TEST_F(ShownHome, TheCaptionButtonsFollowTheThemeMode) {
    const struct {
        int model;
        QColor page;
        QColor glyph;
    } cases[] = {
        {kDarkThemeModel, kDarkPage, Qt::white},
        {kLightThemeModel, Qt::white, Qt::black},
        {kDarkThemeModel, kDarkPage, Qt::white},
    };
    for (const auto& c : cases) {
        mainThemeModel().set(c.model);
        applyAppTheme(currentAppTheme());
        const QImage image = home->grab().toImage();
        for (const auto kind :
             {CaptionButton::Kind::Minimize, CaptionButton::Kind::MaximizeOrRestore,
              CaptionButton::Kind::Close}) {
            const QRect box = home->captionButtons()->button(kind)->geometry().translated(
                home->captionButtons()->pos());
            EXPECT_GT(pixelsNear(image, box, c.glyph, 100), 8) << "a glyph is drawn";
            EXPECT_EQ(image.pixelColor(box.topLeft() + QPoint(2, 2)), c.page) << "no background";
        }
        EXPECT_EQ(image.pixelColor(900, 500), c.page);
    }
}

TEST_F(ShownHome, DraggingTheStripMovesTheWindowAndItsClicksStillArrive) {
    // Over the side menu's header, inside the top 54 pixels.
    QWidget* beneath = home->childAt(QPoint(150, 30));
    ASSERT_NE(beneath, nullptr);
    int presses = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            *count += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } counter(&presses);
    beneath->installEventFilter(&counter);

    const QPoint start = home->pos();
    drag({150, 30}, {270, 90});
    EXPECT_EQ(home->pos(), start + QPoint(120, 60));
    EXPECT_EQ(presses, 1) << "the press reached the view beneath the strip";
    beneath->removeEventFilter(&counter);
}

TEST_F(ShownHome, OnlyTheStripDragsAndTheCaptionKeepsItsPresses) {
    const QPoint start = home->pos();
    drag({600, 300}, {700, 350});  // below the strip
    EXPECT_EQ(home->pos(), start);
    drag({1300 - 100, 10}, {1300 - 50, 60});  // on the caption buttons
    EXPECT_EQ(home->pos(), start);
    drag({600, DragStrip::kHeight - 1}, {650, 120});  // the strip's last row
    EXPECT_EQ(home->pos(), start + QPoint(50, 120 - DragStrip::kHeight + 1));
}

TEST_F(ShownHome, TheBorderResizesWithinTheMinimumSize) {
    drag({1296, 400}, {1396, 400});
    EXPECT_EQ(home->geometry(), QRect(100, 100, 1400, 800));
    drag({4, 400}, {504, 420});
    EXPECT_EQ(home->geometry(), QRect(300, 100, 1200, 800)) << "no narrower than 1200";
    drag({600, 796}, {600, 896});
    EXPECT_EQ(home->geometry(), QRect(300, 100, 1200, 900));
}

TEST_F(ShownHome, CloseAsksAndCancelOrAClickOutsideKeepsTheWindow) {
    for (const bool byCancel : {true, false}) {
        QTest::mouseClick(home->captionButtons()->button(CaptionButton::Kind::Close),
                          Qt::LeftButton);
        ASSERT_NE(overlay(), nullptr);
        EXPECT_EQ(overlay()->findChild<QLabel*>("dialogTitle")->text(), "确定要退出Korvane吗?");
        ASSERT_NE(dialogButton("取消"), nullptr);
        ASSERT_NE(dialogButton("确定"), nullptr);
        EXPECT_LT(dialogButton("取消")->x(), dialogButton("确定")->x());
        if (byCancel) {
            QTest::mouseClick(dialogButton("取消"), Qt::LeftButton);
        } else {
            QTest::mouseClick(overlay(), Qt::LeftButton, {}, QPoint(20, 400));
        }
        QTest::qWait(0);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_TRUE(home->isVisible());
    }
    // A close request of the window system takes the same path, in the current locale.
    currentLocale().set("en_US");
    home->close();
    QTest::qWait(0);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(overlay()->findChild<QLabel*>("dialogTitle")->text(),
              "Are you sure you want to quit Korvane?");
    EXPECT_NE(dialogButton("Cancel"), nullptr);
    EXPECT_NE(dialogButton("Yes"), nullptr);
    home->close();
    QTest::qWait(0);
    EXPECT_EQ(home->findChildren<ModalOverlay*>().size(), 1) << "one question at a time";
}

// The child process of the death tests: the real frame, the close confirmed, and the last
// sync as given; the event loop's exit code becomes the process's.
[[noreturn]] void closeConfirmed(FrameSeams::LastSyncBeforeClose sync) {
    FrameTest::reset();
    auto feedback = ScriptedUiFeedback::install();
    feedback->answerConfirm(true);
    FrameSeams::lastSyncBeforeClose() = std::move(sync);
    HomePage home;
    home.resize(1300, 800);
    home.show();
    QTimer::singleShot(0, &home, [&home] { home.close(); });
    const int code = QApplication::exec();
    std::fprintf(stderr, "asked \"%s\"\n",
                 feedback->recorded("confirm").value(0).title.toUtf8().constData());
    // Without exit handlers: what the frame's start still had under way when the user quit
    // (a box opening, a secret read) stays unfinished, as it does when the program ends, and
    // LeakSanitizer's check at exit would count it as lost.
    std::fflush(stderr);
    _exit(code);
}

QCoro::Task<> syncThen(bool fail) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(50);
    co_await timer;
    std::fputs("last sync ended\n", stderr);
    if (fail) {
        throw std::runtime_error("service unreachable");
    }
}

TEST(CloseDeathTest, ConfirmingEndsTheProcessWithCodeZeroAfterTheLastSync) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeConfirmed([] { return syncThen(false); }), testing::ExitedWithCode(0),
                "last sync ended\nasked \"确定要退出Korvane吗\\?\"");
    EXPECT_EXIT(closeConfirmed([] { return syncThen(true); }), testing::ExitedWithCode(0),
                "last sync ended\nasked");
    EXPECT_EXIT(closeConfirmed({}), testing::ExitedWithCode(0), "^asked");
}

}  // namespace
