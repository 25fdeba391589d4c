#include "view/desktop/my_app.h"

#include "core/common/console.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/theme/theme_style.h"
#include "core/i18n/messages.h"
#include "view/common/widget_ui_feedback.h"
#include "view/desktop/home/home_page.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

namespace {

constexpr QSize kWindowSize(1300, 800);
constexpr QSize kMinimumWindowSize(1200, 800);

}  // namespace

MyApp::MyApp() : fontFamily(kDefaultFontFamily) {
    new SystemLocaleFollower(qApp);
    UiFeedback::install(std::make_shared<WidgetUiFeedback>());
    applyTheme();
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &MyApp::applyTheme);
    connect(&fontFamily, &ObservableSignal::changed, this, &MyApp::applyTheme);
    _home = std::make_unique<HomePage>();
    _home->setWindowTitle(QStringLiteral("Korvane"));
    _home->installEventFilter(this);
}

MyApp::~MyApp() = default;

void MyApp::applyTheme() {
    AppTheme theme = currentAppTheme();
    theme.text.fontFamily = fontFamily.get();
    applyAppTheme(theme);
}

void MyApp::showWindow() {
    HomePage& window = *_home;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setMinimumSize(kMinimumWindowSize);
    window.resize(kWindowSize);
    if (const QScreen* screen = window.screen()) {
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
        printLine(
            QStringLiteral("屏幕宽度: %1\n屏幕高度: %2").arg(_home->width()).arg(_home->height()));
    }
    return false;
}
