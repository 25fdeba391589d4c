#pragma once
// Each frame test starts from an empty instance registry, the dark theme, the Chinese
// locale and no seams, with the widget feedback drawing inside the window.

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "core/i18n/messages.h"
#include "view/common/overlay_host.h"
#include "view/common/widget_ui_feedback.h"
#include "view/desktop/home/frame_seams.h"

#include "event_loop.h"
#include "testing/image_checks.h"

#include <QTest>

#include <gtest/gtest.h>

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        InstanceRegistry::clear();
        FrameSeams::lastSyncBeforeClose() = {};
        FrameSeams::termAutoCloseMenu() = {};
        mainThemeModel().set(kDarkThemeModel);
        applyAppTheme(CustomAppTheme::darkTheme());
        currentLocale().set(kFallbackLocale);
        setOverlayHost(nullptr);
        UiFeedback::install(std::make_shared<WidgetUiFeedback>());
    }
};

using testing_support::channelDistance;
using testing_support::pixelsNear;
