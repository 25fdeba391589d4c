/*
 * Sets up the application's feedback and theme, builds the home page on top of them, and then
 * starts three detached tasks. Two of these load a stored setting each and write it to an
 * observable value; a change of either value leads back to applyTheme. The window is configured
 * and shown separately by showWindow, so it can appear before the settings have arrived.
 */
#include "view/desktop/my_app.h"

#include "common/async_task.h"
#include "common/console.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "core/http/http_service.h"
#include "core/i18n/messages.h"
#include "core/logic/config/config_service_logic.h"
#include "view/common/notices/widget_ui_feedback.h"
#include "view/desktop/configs/widget/update_version.h"
#include "view/desktop/home/home_page.h"
#include "view/desktop/ui_font_choice.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>

#include <stdexcept>

namespace {

constexpr QSize kWindowSize(1300, 800);
constexpr QSize kMinimumWindowSize(1200, 800);

}  // namespace

MyApp::MyApp()
    : fontFamily(kDefaultFontFamily), _configs(InstanceRegistry::findOrPut<ConfigServiceLogic>()) {
    new SystemLocaleFollower(qApp);
    UiFeedback::install(std::make_shared<WidgetUiFeedback>(
        [](const UpdateOffer& offer) { return new UpdateVersion(offer); }));
    // Applied once directly, because the two connections below react only to later changes, and
    // before the home page exists, so that its widgets are built with the theme in place.
    applyTheme();
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &MyApp::applyTheme);
    connect(&fontFamily, &ObservableSignal::changed, this, &MyApp::applyTheme);
    _home = std::make_unique<HomePage>();
    _home->setWindowTitle(QStringLiteral("Korvane"));
    _home->installEventFilter(this);
    runDetached(loadFontFamily());
    runDetached(loadThemeModel());
    runDetached(announceStart());
}

QCoro::Task<> MyApp::announceStart() {
    // Nothing uses the reply: its body is only printed.
    const QString path = QStringLiteral("/download/11");
    const std::optional<OrderedJson> reply = co_await httpService().get(path);
    if (reply) {
        printLine(QString::fromUtf8(dumpJson(*reply)));
    }
}

QCoro::Task<> MyApp::loadFontFamily() {
    // The object may be destroyed while the load is suspended. The QPointer then turns null, and
    // it is tested before any member is touched.
    QPointer<MyApp> self(this);
    const QString name = QStringLiteral("font_family");
    const std::shared_ptr<ConfigItem> choice = co_await _configs->loadConfig(name);
    if (choice && self) {
        self->fontFamily.set(uiFontFamilyOf(*choice));
    }
}

// Uses no member after the co_await, so it needs no guard like the one in loadFontFamily. A
// missing setting leaves the theme model as it is; one without an integer value throws.
QCoro::Task<> MyApp::loadThemeModel() {
    const QString name = QStringLiteral("theme_model");
    const std::shared_ptr<ConfigItem> mode = co_await _configs->loadConfig(name);
    if (!mode) {
        co_return;
    }
    const std::optional<int64_t> value = mode->intValue();
    if (!value) {
        throw std::runtime_error("theme_model holds no option id");
    }
    mainThemeModel().set(static_cast<int>(*value));
}

// Defined here, where HomePage is a complete type, as the unique_ptr needs in order to delete it.
MyApp::~MyApp() = default;

void MyApp::applyTheme() {
    // Starts from a copy of the current theme, so only the font family is replaced and all other
    // settings carry over.
    AppTheme theme = currentAppTheme();
    theme.text.fontFamily = fontFamily.get();
    applyAppTheme(theme);
}

void MyApp::showWindow() {
    HomePage& window = *_home;
    // The frameless flag and the translucent background have to be set before the first show,
    // since they affect how the native window is created.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setMinimumSize(kMinimumWindowSize);
    window.resize(kWindowSize);
    if (const QScreen* screen = window.screen()) {
        // Centres on the area left free by task bars. For 1920 by 1040 at the origin, the window's
        // top left corner lands at (310, 120). Without a screen the position is left alone.
        QRect frame(QPoint(), kWindowSize);
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    window.raise();
    window.activateWindow();
}

bool MyApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _home.get() && event->type() == QEvent::Resize) {
        printLine(QStringLiteral("屏幕宽度: %1").arg(_home->width()));
        printLine(QStringLiteral("屏幕高度: %1").arg(_home->height()));
    }
    // Returning false lets the event go on to the window, so the filter only observes. The size
    // printed is already the new one, as Qt updates the geometry before it sends the resize event.
    return false;
}
