#pragma once
// The application root: it hands the theme that mainThemeModel selects (with the UI font
// family) to the whole application, follows the system's locale, installs the in-window
// feedback and shows the home page in the frameless main window. At its start it loads the
// UI font family and the theme mode from the settings; a stored choice that cannot be
// read leaves them as they were and goes to the uncaught-error route. It also sends the
// service one start request ("/download/11"), whose failure has no effect.

#include "core/common/observable.h"

#include <QCoroTask>

#include <QObject>
#include <QString>

#include <memory>

class ConfigServiceLogic;
class HomePage;
class SystemLocaleFollower;

class MyApp : public QObject {
    Q_OBJECT
public:
    MyApp();
    ~MyApp() override;

    // The UI font family: "Alibaba" unless the setting "font_family" names another.
    Observable<QString> fontFamily;

    HomePage* homePage() const { return _home.get(); }

    // Prepares the main window (1300 x 800, centred, at least 1200 x 800, frameless,
    // transparent background) and shows it with the focus.
    void showWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();
    QCoro::Task<> loadFontFamily();
    QCoro::Task<> loadThemeModel();
    QCoro::Task<> announceStart();

    std::shared_ptr<ConfigServiceLogic> _configs;
    std::unique_ptr<HomePage> _home;
};
