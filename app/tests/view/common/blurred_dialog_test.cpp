// The blurred modal dialog and the breathing icon, drawn under the offscreen platform.

#include "overlay_window.h"

#include "view/common/indicators/breathing_icon.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/show_new_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <set>

namespace {

using BlurredDialog = OverlayWindowTest;

// The fixed size settles the panel's height whatever the font or style: content 200 high gives a
// panel 232 high.
QLabel* fixedContent(QSize size) {
    auto* content = new QLabel;
    content->setFixedSize(size);
    return content;
}

TEST_F(BlurredDialog, TintsFollowTheTheme) {
    // Page background white x 0.85 at 65 %, and #141718 x 1.5 at 50 %.
    mainThemeModel().set(kLightThemeModel);
    // 255 x 0.85 = 216.75 gives 217, and 255 x 0.65 = 165.75 gives the alpha 166. In the dark
    // theme 20, 23 and 24 become 30, 34.5 and 36; the allowed distance of 1 absorbs the rounding.
    EXPECT_LE(channelDistance(newDialogTint(), QColor(217, 217, 217)), 1);
    EXPECT_EQ(newDialogTint().alpha(), 166);
    mainThemeModel().set(kDarkThemeModel);
    EXPECT_LE(channelDistance(newDialogTint(), QColor(30, 34, 36)), 1);
    EXPECT_EQ(newDialogTint().alpha(), 128);
}

TEST_F(BlurredDialog, ShowsTheContentOnAFrostedPanelOfTheGivenWidth) {
    window.left = Qt::black;
    window.right = Qt::white;
    window.update();
    // Lets the pending repaint run, so the two halves are painted before the dialog opens over
    // them.
    QTest::qWait(0);
    showNewDialog(fixedContent({300, 200}), 400);
    ModalOverlay* overlay = overlayIn(&window);
    ASSERT_NE(overlay, nullptr);
    const QRect panel = overlay->dialog()->geometry();
    // The width is the 400 asked for, not the content's 300; the height follows the content, with
    // 16 pixels above and below it.
    EXPECT_EQ(panel.size(), QSize(400, 200 + 2 * 16));
    EXPECT_LE((panel.center() - window.rect().center()).manhattanLength(), 2);

    const QImage image = shot();
    // White dimmed by the barrier (117), then the light tint (217 at 65 %): 182.
    const QPoint inWhite(panel.right() - 8, panel.center().y());
    // 117 x 0.35 + 217 x 0.65 = 41 + 141 = 182. Over black the first term is 0, which leaves 141.
    EXPECT_LE(channelDistance(image.pixelColor(inWhite), QColor(182, 182, 182)), 3)
        << image.pixelColor(inWhite).name().toStdString();
    // Black: 0 dimmed, under the tint: 141.
    const QPoint inBlack(panel.left() + 8, panel.center().y());
    EXPECT_LE(channelDistance(image.pixelColor(inBlack), QColor(141, 141, 141)), 3)
        << image.pixelColor(inBlack).name().toStdString();
    // Across the edge between the halves the backdrop is blurred into a ramp.
    std::set<int> shades;
    // 25 columns around the middle of the window, where black meets white, on a row inside the 16
    // pixels above the content. The red channel is enough because the shades are greys.
    for (int x = 500 - 12; x <= 500 + 12; ++x) {
        shades.insert(image.pixelColor(x, panel.top() + 8).red());
    }
    EXPECT_GE(shades.size(), 6u) << "a sharp edge would give two shades";
    // Outside the panel only the barrier shows.
    EXPECT_LE(channelDistance(image.pixelColor(990, 10), QColor(117, 117, 117)), 2);
}

TEST_F(BlurredDialog, AClickOutsideOrTheContentClosingItDismissesIt) {
    showNewDialog(fixedContent({200, 100}), 300);
    ModalOverlay* overlay = overlayIn(&window);
    ASSERT_NE(overlay, nullptr);
    // Qt hands a mouse press that a widget ignores on to its parent, so a click on the panel must
    // not end up counting as one on the barrier.
    QTest::mouseClick(overlay->dialog(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(overlayIn(&window), overlay) << "a click on the panel keeps it";
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(overlayIn(&window), nullptr);

    auto* content = new QPushButton("关闭");
    // The content knows nothing of the overlay and just closes itself; the overlay has to go with
    // it.
    QObject::connect(content, &QPushButton::clicked, content, &QWidget::close);
    showNewDialog(content, 300);
    ASSERT_NE(overlayIn(&window), nullptr);
    QTest::mouseClick(content, Qt::LeftButton);
    EXPECT_EQ(overlayIn(&window), nullptr);
}

TEST(BreathingIconTest, AtRestItDrawsTheRestingColourAtEveryFrame) {
    BreathingIcon icon(
        {false, QColor(0x21, 0x96, 0xF3), QColor(0x4C, 0xAF, 0x50), 16, AppIcon::Info});
    icon.resize(16, 16);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(icon.currentColor(), QColor(0x21, 0x96, 0xF3));
        const QImage image = icon.grab().toImage();
        // The ring of the info icon at its top.
        const QColor top = image.pixelColor(8, 1);
        // Rebuilt from three channels because comparing two QColors compares their alpha as well.
        EXPECT_EQ(QColor(top.red(), top.green(), top.blue()), QColor(0x21, 0x96, 0xF3));
        QTest::qWait(150);
    }
}

TEST(BreathingIconTest, BreathingPulsesToGreenAndAClearFlagStopsIt) {
    BreathingIcon icon({true, Qt::white, QColor(0x4C, 0xAF, 0x50), 16, AppIcon::Info});
    std::set<int> alphas;
    QColor greenest(0, 0, 0, 0);
    // 40 samples 50 ms apart watch the breath for about two seconds. Dividing alpha by 32 sorts it
    // into eight steps, 0 to 7, so small changes do not count as movement.
    for (int sample = 0; sample < 40; ++sample) {
        const QColor now = icon.currentColor();
        alphas.insert(now.alpha() / 32);
        if (now.alpha() > greenest.alpha()) {
            greenest = now;
        }
        QTest::qWait(50);
    }
    EXPECT_GE(alphas.size(), 4u) << "the opacity moves through its range";
    EXPECT_GT(greenest.alpha(), 200);
    // White has equal red and green, so more green than red shows that the colour itself has
    // moved, not just the opacity.
    EXPECT_GT(greenest.green(), greenest.red());

    // No wait follows either change of settings: the new state must show in the very next colour
    // read.
    icon.setSettings({false, Qt::white, QColor(0x4C, 0xAF, 0x50), 16, AppIcon::Info});
    EXPECT_EQ(icon.currentColor(), QColor(Qt::white));
    icon.setSettings({true, Qt::white, QColor(0x4C, 0xAF, 0x50), 16, AppIcon::Info});
    EXPECT_EQ(icon.currentColor().alpha(), 0) << "a set flag starts the breath from its start";
}

}  // namespace
