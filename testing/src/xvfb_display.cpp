/*
 * Runs a virtual X display, with a window manager if asked, and works it through command-line
 * tools. The constructor reports trouble in _error instead of throwing. Once the display number is
 * known, environment() points child processes at it, and the window manager, xdotool and the
 * screenshots all start with that environment. Waiting for a window and for a steady picture is
 * done by repeating those calls.
 */
#include "testing/xvfb_display.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

namespace testing_support {
namespace {

void stop(QProcess* process) {
    // The window manager may never have been made, so null is accepted.
    if (process == nullptr || process->state() == QProcess::NotRunning) {
        return;
    }
    process->terminate();
    // The process gets three seconds to leave by itself before it is killed.
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

}  // namespace

XvfbDisplay::XvfbDisplay(Options options) : _server(std::make_unique<QProcess>()) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) {
        _error = "Xvfb is not installed (scripts/setup installs xvfb)";
        return;
    }
    // -displayfd lets the server pick a free display and tell us which one.
    _server->start("Xvfb", {"-displayfd", "1", "-screen", "0",
                            QString("%1x%2x24").arg(options.width).arg(options.height), "-nolisten",
                            "tcp", "-noreset"});
    QString number;
    QElapsedTimer clock;
    clock.start();
    while (number.isEmpty() && clock.elapsed() < 10000) {
        // The wait also fails on a plain timeout, so only a server that is no longer running ends
        // the loop early.
        if (!_server->waitForReadyRead(200) && _server->state() == QProcess::NotRunning) {
            break;
        }
        // The server writes the number with a line break; "99\n" becomes "99", and the display
        // ":99".
        number = QString::fromUtf8(_server->readAllStandardOutput()).trimmed();
    }
    if (number.isEmpty()) {
        _error = "Xvfb did not start: " + QString::fromUtf8(_server->readAllStandardError());
        stop(_server.get());
        return;
    }
    // Set before environment() is first used, which copies it into DISPLAY.
    _display = ":" + number;
    if (options.windowManager) {
        _windowManager = std::make_unique<QProcess>();
        _windowManager->setProcessEnvironment(environment());
        _windowManager->start("openbox", {});
        if (!_windowManager->waitForStarted(5000)) {
            _error = "openbox did not start";
            return;
        }
        // openbox needs a moment to take over the root window before windows map.
        QThread::msleep(500);
    }
}

XvfbDisplay::~XvfbDisplay() {
    // The window manager goes first, while its display still exists.
    stop(_windowManager.get());
    stop(_server.get());
}

QProcessEnvironment XvfbDisplay::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", _display);
    // Makes Qt programs use this X display even when the surrounding session runs on Wayland.
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

std::optional<QString> XvfbDisplay::xdotool(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start("xdotool", arguments);
    // A tool that cannot start, takes over ten seconds or exits with an error gives no value;
    // output is returned only on exit code 0.
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QImage XvfbDisplay::screenshot() const {
    QProcess process;
    process.setProcessEnvironment(environment());
    // "png:-" sends the picture to standard output, so no temporary file is needed.
    process.start("import", {"-display", _display, "-window", "root", "png:-"});
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        return {};
    }
    return QImage::fromData(process.readAllStandardOutput(), "PNG");
}

QImage XvfbDisplay::steadyScreenshot() const {
    QImage last = screenshot();
    for (int attempt = 0; attempt < 20; ++attempt) {
        QThread::msleep(150);
        QImage next = screenshot();
        // Two equal pictures in a row count as steady. Null images are left out, because two
        // failed captures would be equal as well.
        if (!next.isNull() && next == last) {
            return next;
        }
        last = next;
    }
    // After 20 tries the latest picture is returned although it never settled, and it may be null.
    return last;
}

std::optional<QRect> XvfbDisplay::waitForWindow(const QString& name, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    // The limit is checked between rounds, so a slow tool can carry the call past it.
    while (clock.elapsed() < timeoutMs) {
        const auto ids = xdotool({"search", "--onlyvisible", "--name", name});
        if (ids && !ids->trimmed().isEmpty()) {
            // The search prints one id per line, and the first match is taken.
            const QString id = ids->trimmed().split('\n').first();
            // If the window is gone by now, the loop searches again until the time is up.
            if (const auto shell = xdotool({"getwindowgeometry", "--shell", id})) {
                QRect geometry;
                for (const QString& line : shell->split('\n')) {
                    const QString value = line.section('=', 1);
                    // Moving an edge keeps the size and setting a size keeps the corner, so the
                    // order of the lines does not matter. "WIDTH=800" sets a width of 800.
                    if (line.startsWith("X="))
                        geometry.moveLeft(value.toInt());
                    if (line.startsWith("Y="))
                        geometry.moveTop(value.toInt());
                    if (line.startsWith("WIDTH="))
                        geometry.setWidth(value.toInt());
                    if (line.startsWith("HEIGHT="))
                        geometry.setHeight(value.toInt());
                }
                return geometry;
            }
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

}  // namespace testing_support
