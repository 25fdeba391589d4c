#pragma once
// A plain window painted in one colour per half, registered as the overlay host, with the
// widget feedback installed: the stage for the toast, dialog and panel tests.

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "view/common/modal_overlay.h"
#include "view/common/overlay_host.h"
#include "view/common/widget_ui_feedback.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTest>
#include <QTimer>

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

    // Runs the event loop until `done` holds or a generous limit passes.
    template <class Predicate>
    static bool spinUntil(Predicate done, int limitMs = 8000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limitMs) {
            QTest::qWait(20);
        }
        return done();
    }

    HalvesWindow window;
};

inline int channelDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// The modal overlay now shown over `window`, or null.
inline ModalOverlay* overlayIn(QWidget* window) {
    for (ModalOverlay* overlay : window->findChildren<ModalOverlay*>()) {
        if (overlay->isVisible()) {
            return overlay;
        }
    }
    return nullptr;
}
