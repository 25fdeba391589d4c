#pragma once
// Each frame test starts from an empty instance registry, a fresh box database in the
// test's private folder, the dark theme, the Chinese locale and no seams, with the widget
// feedback drawing inside the window. Secrets stay in the run: no desktop keyring is
// touched.

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "core/http/http_service.h"
#include "core/i18n/messages.h"
#include "core/model/fields/record_adapters.h"
#include "core/storage/vesk_helper.h"
#include "platform/secret/secret_store.h"
#include "view/common/notices/widget_ui_feedback.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/seams/frame_seams.h"

#include "event_loop.h"
#include "task_runner.h"
#include "testing/image_checks.h"

#include "vesk/vesk_impl.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

class FrameTest : public ::testing::Test {
public:
    static void reset() {
        InstanceRegistry::clear();
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus", 1);
        SecretStore::instance().reset();
        vesk::VeskImpl::resetInstance();
        registerRecordAdapters(vesk::Vesk());
        runTask(VeskHelper::instance().initVesk());
        FrameSeams::lastSyncBeforeClose() = {};
        FrameSeams::termAutoCloseMenu() = {};
        FrameSeams::latestNotice() = {};
        mainThemeModel().set(kDarkThemeModel);
        applyAppTheme(CustomAppTheme::darkTheme());
        currentLocale().set(kFallbackLocale);
        setOverlayHost(nullptr);
        UiFeedback::install(std::make_shared<WidgetUiFeedback>());
    }

    // What a test leaves open ends here, while the windows and services are there: a dialog
    // still asking is dismissed, a request still under way (the notice, the update check) is
    // aborted. An answer that never came would keep its coroutine, and all it holds, waiting
    // for ever.
    static void endOpenWork() {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* overlay = qobject_cast<ModalOverlay*>(widget)) {
                overlay->finish(ModalOverlay::kDismissed);
            }
        }
        if (const auto http = InstanceRegistry::find<HttpService>()) {
            http->client().abortAll();
        }
        QCoreApplication::processEvents();
    }

protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        endOpenWork();
        reset();
    }
};

using testing_support::channelDistance;
using testing_support::pixelsNear;
