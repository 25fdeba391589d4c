#pragma once
// The application root: it hands the theme that mainThemeModel selects (with the UI font
// family) to the whole application, follows the system's locale, installs the in-window
// feedback and shows the home page in the frameless main window. Loading the font family
// and the theme mode from the settings comes with the settings store.

#include "core/common/observable.h"

#include <QObject>
#include <QString>

#include <memory>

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

    std::unique_ptr<HomePage> _home;
};
