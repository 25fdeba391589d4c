#pragma once
// The frame probe started under a private X server, with its window found on the screen,
// commands sent on its standard input and its answers read back.

#include "child_sanitizers.h"

#include "testing/image_checks.h"
#include "testing/peer.h"
#include "testing/xvfb_display.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

class FrameProbeRun {
public:
    // `extra` holds variables for the program beside the display's (its locale, say).
    explicit FrameProbeRun(const testing_support::XvfbDisplay& x,
                           const QProcessEnvironment& extra = QProcessEnvironment())
        : _x(x) {
        QProcessEnvironment environment = x.environment();
        environment.insert(extra);
        // No session bus: D-Bus would start one for the X display, and a secret service
        // with it that asks for a keyring password on the screen.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus");
        _sanitizers.apply(environment);
        _process.setProcessEnvironment(environment);
        _process.setWorkingDirectory(QDir::currentPath());
        _process.start(KORVANE_FRAME_PROBE, {});
        if (_process.waitForStarted(5000)) {
            window = x.waitForWindow("^Korvane$", 20000);
        }
    }

    // Ends the probe by its own quit, so that its exit runs the leak check, and fails the
    // test on any report the probe's sanitizers wrote.
    ~FrameProbeRun() {
        if (_process.state() != QProcess::NotRunning) {
            _process.write("quit\n");
            if (!_process.waitForFinished(30000)) {
                ADD_FAILURE() << "the frame probe did not quit";
                _process.kill();
                _process.waitForFinished();
            }
        }
        const QString reports = _sanitizers.reports();
        EXPECT_TRUE(reports.isEmpty()) << reports.toStdString();
    }

    // Sends one command and returns its answer without the "probe: " prefix.
    std::optional<QString> command(const QString& line) {
        _process.write((line + '\n').toUtf8());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            while (_process.canReadLine()) {
                const QString answer = QString::fromUtf8(_process.readLine()).trimmed();
                if (answer.startsWith("probe: ")) {
                    return answer.mid(7);
                }
            }
            _process.waitForReadyRead(100);
        }
        return std::nullopt;
    }

    // Where the visible button with this text lies on the screen.
    std::optional<QPoint> locate(const QString& text) {
        const auto answer = command("locate " + text);
        if (!answer || !answer->startsWith("at ")) {
            return std::nullopt;
        }
        const QStringList parts = answer->split(' ');
        return QPoint(parts.value(1).toInt(), parts.value(2).toInt());
    }

    // Sends a command whose answer is a rectangle ("rect <x> <y> <width> <height>").
    std::optional<QRect> rect(const QString& line) {
        const auto answer = command(line);
        if (!answer || !answer->startsWith("rect ")) {
            return std::nullopt;
        }
        const QStringList parts = answer->split(' ');
        return QRect(parts.value(1).toInt(), parts.value(2).toInt(), parts.value(3).toInt(),
                     parts.value(4).toInt());
    }

    // The screen once `ready` holds for it (the window has painted what is awaited).
    template <class Predicate>
    QImage screenWhen(Predicate ready, int limitMs = 10000) const {
        QImage screen;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs) {
            screen = _x.screenshot();
            if (!screen.isNull() && ready(screen)) {
                break;
            }
            QThread::msleep(150);
        }
        return screen;
    }

    // Sends the command again until it answers `expected`; false after the limit.
    bool waitForAnswer(const QString& line, const QString& expected, int limitMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs) {
            if (command(line) == std::optional<QString>(expected)) {
                return true;
            }
            QThread::msleep(200);
        }
        return false;
    }

    bool waitForExit(int limitMs) { return _process.waitForFinished(limitMs); }
    int exitCode() const { return _process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return _process.exitStatus(); }

    // The window's geometry as the X server has it now.
    std::optional<QRect> currentGeometry() const { return _x.waitForWindow("^Korvane$", 5000); }

    std::optional<QRect> window;

private:
    const testing_support::XvfbDisplay& _x;
    ChildSanitizerLog _sanitizers{QStringLiteral("frame-probe")};
    QProcess _process;
};

// The loopback sshd's host key, known in the program's data folder under the private HOME,
// so that a tab of it connects without asking.
inline void trustLoopbackSshd(const testing_support::PeerEnv& sshd) {
    const QString folder = QDir::homePath() + "/Documents/Korvane";
    QDir().mkpath(folder);
    QFile::copy(QString::fromStdString(sshd.get("DIR") + "/known_hosts"), folder + "/known_hosts");
}

using testing_support::channelDistance;
using testing_support::pixelsNear;
