#pragma once
// The settings controller's world with a window to draw in: the widget feedback installed
// with the program's update card, the light theme, and helpers to find what shows.

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "view/common/notices/widget_ui_feedback.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/overlays/overlay_service.h"
#include "view/desktop/configs/widget/update_version.h"

#include "configs_world.h"
#include "event_loop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

class ConfigsWindowWorld : public ConfigsWorld {
protected:
    void SetUp() override {
        ConfigsWorld::SetUp();
        mainThemeModel().set(kLightThemeModel);
        applyAppTheme(CustomAppTheme::lightTheme());
        UiFeedback::install(std::make_shared<WidgetUiFeedback>(
            [](const UpdateOffer& offer) { return new UpdateVersion(offer); }));
        window.resize(900, 640);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        setOverlayHost(&window);
    }
    void TearDown() override {
        for (const OverlayService::Entry& entry : OverlayService::overlayEntries()) {
            OverlayService::removeOverlay(entry);
        }
        for (ModalOverlay* overlay : window.findChildren<ModalOverlay*>()) {
            overlay->finish(ModalOverlay::kDismissed);
        }
        settle();
        setOverlayHost(nullptr);
        UiFeedback::install(nullptr);
        mainThemeModel().set(kDarkThemeModel);
        applyAppTheme(CustomAppTheme::darkTheme());
        ConfigsWorld::TearDown();
    }

    // The visible button of that text under `root`.
    template <class Button = QAbstractButton>
    static Button* buttonIn(QWidget* root, const QString& text) {
        for (Button* candidate : root->findChildren<Button*>()) {
            if (candidate->isVisible() && candidate->text() == text) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // The modal overlay now open over the window, or null.
    ModalOverlay* openOverlay() {
        for (ModalOverlay* overlay : window.findChildren<ModalOverlay*>()) {
            if (overlay->isVisible()) {
                return overlay;
            }
        }
        return nullptr;
    }

    // Types the text key by key; each key carries its character, as an input method's would.
    static void type(QWidget* field, const QString& text) {
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(field, &press);
            QApplication::sendEvent(field, &release);
        }
    }

    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    QWidget window;
};
