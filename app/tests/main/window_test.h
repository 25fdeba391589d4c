#pragma once
// What the window tests open with: a private X server (a test skips where none can start),
// the frame probe started in it, and for the tests of a live terminal a tab of the loopback
// sshd on the terminal page.

#include "frame_probe_run.h"

#include "testing/peer.h"
#include "testing/xvfb_display.h"

#include <gtest/gtest.h>

#include <memory>

class WindowTest : public ::testing::Test {
protected:
    // The program starts in the dark theme; the light one is set once its window shows.
    enum class Theme { Dark, Light };

    // A window manager gives the window the keyboard (keys typed with xdotool reach it) and
    // moves it as a desktop does; without one the program moves itself.
    explicit WindowTest(bool windowManager = false) : _windowManager(windowManager) {}

    void SetUp() override {
        x = std::make_unique<testing_support::XvfbDisplay>(
            testing_support::XvfbDisplay::Options{1600, 1000, _windowManager});
        if (!x->isRunning()) {
            GTEST_SKIP() << x->error().toStdString();
        }
    }

    // Starts the program (the one before it has quit first, since both would share the data
    // folder); false when its window does not appear. `extra` as for FrameProbeRun.
    bool start(const QProcessEnvironment& extra = QProcessEnvironment()) {
        probe.reset();
        probe = std::make_unique<FrameProbeRun>(*x, extra);
        return probe->window.has_value();
    }

    // Starts the program with the loopback sshd's host key known, so that its tabs connect
    // without asking.
    bool startTrusting(const testing_support::PeerEnv& sshd, Theme theme = Theme::Dark) {
        trustLoopbackSshd(sshd);
        return start() &&
               (theme == Theme::Dark || probe->command("theme 2") == std::optional<QString>("ok"));
    }

    // Opens a tab of the loopback sshd with its password, on the terminal page.
    bool openTab(const testing_support::PeerEnv& sshd) {
        return probe->command(QString("term %1 %2 %3 %4")
                                  .arg(QString::fromStdString(sshd.get("HOST")))
                                  .arg(sshd.getInt("PORT"))
                                  .arg(QString::fromStdString(sshd.get("USER")))
                                  .arg(QString::fromStdString(sshd.get("PASSWORD")))) ==
               std::optional<QString>("ok");
    }

    // Opens the tab and waits for the shell's prompt in it.
    bool openTabAtPrompt(const testing_support::PeerEnv& sshd) {
        return openTab(sshd) && probe->waitForAnswer("screen-has $ ", "yes");
    }

    // Starts the program with a tab of the loopback sshd open in the left pane, on the
    // terminal page, and waits for its prompt.
    bool startWithTab(const testing_support::PeerEnv& sshd, Theme theme = Theme::Dark) {
        return startTrusting(sshd, theme) && openTabAtPrompt(sshd);
    }

    // Declared in this order so that the program quits before its X server stops.
    std::unique_ptr<testing_support::XvfbDisplay> x;
    std::unique_ptr<FrameProbeRun> probe;

private:
    bool _windowManager;
};

// The same under a window manager.
class ManagedWindowTest : public WindowTest {
protected:
    ManagedWindowTest() : WindowTest(true) {}
};
