#pragma once
// A private X server for tests that need a real window system: Xvfb on a free display,
// optionally with the openbox window manager, screenshots of the whole screen and a wait
// for a named window to appear. Everything it starts it stops again, by pid.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace testing_support {

class XvfbDisplay {
public:
    struct Options {
        int width = 1600;
        int height = 1000;
        bool windowManager = false;
    };

    explicit XvfbDisplay(Options options);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool isRunning() const { return _error.isEmpty(); }
    const QString& error() const { return _error; }
    const QString& display() const { return _display; }

    // The calling environment with DISPLAY set to this server and Qt on its xcb platform.
    QProcessEnvironment environment() const;

    QImage screenshot() const;
    // A screenshot taken once two in a row agree: the X server has shown the last frame.
    QImage steadyScreenshot() const;

    // Waits for a visible window whose name matches and returns its geometry on the screen.
    std::optional<QRect> waitForWindow(const QString& name, int timeoutMs) const;

    // Runs xdotool on this display; returns its standard output, or nothing on failure.
    std::optional<QString> xdotool(const QStringList& arguments) const;

private:
    QString _error;
    QString _display;
    std::unique_ptr<QProcess> _server;
    std::unique_ptr<QProcess> _windowManager;
};

}  // namespace testing_support
