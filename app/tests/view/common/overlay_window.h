#pragma once
// A plain window painted in one colour per half, registered as the overlay host, with the
// widget feedback installed: the stage for the toast, dialog and panel tests.

#include "event_loop.h"
#include "testing/image_checks.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "view/common/notices/widget_ui_feedback.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

class HalvesWindow : public QWidget {
public:
    QColor left = Qt::white;
    QColor right = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), left);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), right);
    }
};

class OverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mainThemeModel().set(kLightThemeModel);
        applyAppTheme(CustomAppTheme::lightTheme());
        UiFeedback::install(std::make_shared<WidgetUiFeedback>());
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        setOverlayHost(&window);
    }
    void TearDown() override {
        setOverlayHost(nullptr);
        UiFeedback::install(nullptr);
        mainThemeModel().set(kDarkThemeModel);
        applyAppTheme(CustomAppTheme::darkTheme());
    }

    QImage shot() { return window.grab().toImage(); }

    HalvesWindow window;
};

using testing_support::channelDistance;

// The modal overlay now shown over `window`, or null.
inline ModalOverlay* overlayIn(QWidget* window) {
    for (ModalOverlay* overlay : window->findChildren<ModalOverlay*>()) {
        if (overlay->isVisible()) {
            return overlay;
        }
    }
    return nullptr;
}
