// The update card on the full-screen overlay, in a window with the widget feedback: it lies
// above dialogs opened before and after it, a press on its layer closes it alone, and its
// buttons skip, postpone or install the release, acting on the topmost card.

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "view/common/notices/widget_ui_feedback.h"
#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/full_screen_overlay_widget.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/overlays/overlay_service.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/desktop/configs/widget/update_version.h"

#include "configs_window_world.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The script writes its marker beside itself, so the file's name tells which installer ran: tag 13
// leaves "marker-13". One `arg()` call fills both places of %1.
QByteArray installerWritingMarker(const QString& tag) {
    return QStringLiteral("#!/bin/sh\necho %1 > \"$(dirname \"$0\")/marker-%1\"\n")
        .arg(tag)
        .toUtf8();
}

class UpdateCardTest : public ConfigsWindowWorld {
protected:
    // The topmost card now shown.
    FullScreenOverlayWidget* topCard() {
        // The last entry is the topmost card; an empty list gives null, which the tests read as no
        // card shown.
        const auto& entries = OverlayService::overlayEntries();
        return entries.isEmpty() ? nullptr : entries.last().data();
    }

    static QPushButton* button(FullScreenOverlayWidget* overlay, const QString& text) {
        return buttonIn<QPushButton>(overlay, text);
    }

    // What a press at the window's point would reach.
    QWidget* under(const QPoint& point) { return window.childAt(point); }

    // A widget is not its own ancestor for Qt, hence the separate equality test. Null, for a point
    // with no child under it, counts as outside.
    static bool inside(QWidget* widget, QWidget* ancestor) {
        return widget != nullptr && (widget == ancestor || ancestor->isAncestorOf(widget));
    }

    // The version doubles as the marker's tag. `logic` must be registered before this is called.
    void offer(int version, const QString& name = QStringLiteral("setup.run")) {
        serveRelease(version, installerWritingMarker(QString::number(version)), std::nullopt,
                     QStringLiteral("第一行\n第二行"), name.toStdString());
        runTask(logic->checkUpdate(true));
    }

    // Restarts first, so the value comes from storage and not from memory. The status is null
    // until it is loaded, so the start waits for it; an empty result means no version was skipped.
    std::optional<int64_t> storedSkipVersion() {
        restart();
        const auto service = start<ActiveStatusServiceLogic>(
            [](ActiveStatusServiceLogic& s) { return s.state().status.get() != nullptr; });
        return service->state().status.get()->skipVersion;
    }

    // Set by each test, and again after `storedSkipVersion()`, whose restart ends the run it was
    // registered in.
    std::shared_ptr<ConfigsLogic> logic;
};

TEST_F(UpdateCardTest, TheCardLiesAboveEveryDialogAndOnlyAPressOnItsLayerClosesIt) {
    logic = registerLogic();
    showNewDialog(new QLabel("before"), 400);
    offer(12);
    FullScreenOverlayWidget* card = topCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->card()->size(), QSize(300, 450));
    // The card fades in, so the test waits for full opacity before it goes on.
    EXPECT_TRUE(spinUntil([&] {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
        return fade != nullptr && fade->opacity() == 1.0;
    }));
    // A dialog opened later still lies below the card.
    DialogContent later;
    later.title = "after";
    later.buttons = QStringList{"好"};
    ASSERT_NE(openDialogCard(later), nullptr);
    settle();
    // One dialog was opened before the card and one after it, yet a press at the window's middle
    // must reach the card.
    const QPoint middle = window.rect().center();
    EXPECT_TRUE(inside(under(middle), card->card()))
        << (under(middle) ? under(middle)->metaObject()->className() : "nothing") << " "
        << (under(middle) ? under(middle)->objectName().toStdString() : "");
    // The card is 300 wide and covers the middle at x = 449, so it starts at x = 150 or further
    // right. The point (20, 20) therefore lies on the layer beside it.
    EXPECT_TRUE(inside(under(QPoint(20, 20)), card));

    // The notes are plain text, line breaks kept; the card shows no version number.
    auto* notes = card->findChild<QLabel*>("updateNotes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text(), "第一行\n第二行");
    // The notes contain no digits, so "12" in a label could only come from the offered version.
    for (QLabel* label : card->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains("12")) << label->text().toStdString();
    }

    // A press on the card away from its buttons keeps it; one on the layer closes it.
    auto* title = card->findChild<QLabel*>("updateTitle");
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    settle();
    EXPECT_EQ(topCard(), card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_EQ(topCard(), nullptr);
    // Closing by the layer only postpones: no skipped version is stored.
    EXPECT_EQ(storedSkipVersion(), std::nullopt);
}

TEST_F(UpdateCardTest, SkipStoresTheVersionAndCancelOffersItAgain) {
    logic = registerLogic();
    offer(12);
    ASSERT_NE(topCard(), nullptr);
    QTest::mouseClick(button(topCard(), "取消"), Qt::LeftButton);
    settle();
    EXPECT_EQ(topCard(), nullptr);
    // Cancel stored nothing, so the same version is offered a second time.
    offer(12);
    ASSERT_NE(topCard(), nullptr);
    QTest::mouseClick(button(topCard(), "跳过"), Qt::LeftButton);
    settle();
    EXPECT_EQ(topCard(), nullptr);
    EXPECT_EQ(storedSkipVersion(), 12);

    // A new start: 12 is skipped, 13 is offered.
    logic = registerLogic();
    // The check needs the stored skip version, so the status has to be loaded before 12 is offered
    // again.
    waitUntil([] { return InstanceRegistry::find<ActiveStatusState>()->status.get() != nullptr; });
    offer(12);
    EXPECT_EQ(topCard(), nullptr);
    offer(13);
    EXPECT_NE(topCard(), nullptr);
}

TEST_F(UpdateCardTest, InstallStartsTheTopCardsInstallerAndLeavesTheCardBelow) {
    logic = registerLogic();
    // Different file names keep the two installers apart in the update folder, where both would
    // otherwise be "setup.run".
    offer(12, "first.run");
    offer(13, "second.run");
    ASSERT_EQ(OverlayService::overlayEntries().size(), 2);
    FullScreenOverlayWidget* lower = OverlayService::overlayEntries().first();
    QTest::mouseClick(button(topCard(), "安装"), Qt::LeftButton);
    // The installer is a process of its own, so its marker appears some time after the click and
    // has to be polled for.
    waitUntil([&] { return QFile::exists(updateFolder() + "/marker-13"); });
    EXPECT_FALSE(QFile::exists(updateFolder() + "/marker-12"));
    ASSERT_EQ(OverlayService::overlayEntries().size(), 1);
    // Only the card whose button was pressed is gone; the older one is now the topmost.
    EXPECT_EQ(topCard(), lower);
}

TEST_F(UpdateCardTest, LongNotesScrollWhileTheButtonsStayOnTheCard) {
    logic = registerLogic();
    QStringList lines;
    // Eighty lines are far more than a card 450 high can show at once.
    for (int i = 0; i < 80; ++i) {
        lines.append(QStringLiteral("第 %1 项改进").arg(i));
    }
    serveRelease(12, installerWritingMarker("12"), std::nullopt, lines.join('\n'));
    runTask(logic->checkUpdate(false));
    FullScreenOverlayWidget* card = topCard();
    ASSERT_NE(card, nullptr);
    settle();
    auto* scroll = card->findChild<QScrollArea*>("updateNotesScroll");
    ASSERT_NE(scroll, nullptr);
    // A maximum above 0 means the notes are taller than the visible part, so there is something to
    // scroll.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    const QRect cardArea(QPoint(), card->card()->size());
    for (const QString& text :
         {QStringLiteral("取消"), QStringLiteral("跳过"), QStringLiteral("安装")}) {
        QPushButton* pressable = button(card, text);
        // Moves the button's corner into the card's coordinates, where the card starts at (0, 0).
        // The whole button must fit, so one cut off at the edge fails.
        const QRect area(pressable->mapTo(card->card(), QPoint()), pressable->size());
        EXPECT_TRUE(cardArea.contains(area)) << text.toStdString();
    }
}

}  // namespace
