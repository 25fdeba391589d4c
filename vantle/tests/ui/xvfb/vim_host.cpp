// The program half of the vim test: a TerminalView in a window of a real X server, with a
// program running in it through a local pty. Whenever the screen has been quiet for a
// moment it prints what the terminal's buffer holds, cell by cell, with where the cells
// are in the window; the test compares that with a screenshot. A line "quit" on standard
// input ends the program and the host program.
//
// Usage: vim_host <program> [arguments...]

#include "../cell_dump.h"
#include "../paint_support.h"

#include "vantle/terminal.h"
#include "vantle/ui/terminal_view.h"
#include "vantle/utf8.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vantle;

// A program on the slave side of a new pty.
class PtyProgram : public QObject {
public:
    PtyProgram(Terminal& terminal, const std::vector<std::string>& command) : _terminal(terminal) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(terminal.viewWidth());
        size.ws_row = static_cast<unsigned short>(terminal.viewHeight());
        _child = forkpty(&_master, nullptr, nullptr, &size);
        if (_child == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            std::vector<char*> argv;
            for (const std::string& argument : command) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        _notifier = new QSocketNotifier(_master, QSocketNotifier::Read, this);
        connect(_notifier, &QSocketNotifier::activated, this, [this] { readOutput(); });
        terminal.onSend = [this](const std::u32string& text) { send(text); };
        terminal.onSizeChange = [this](int columns, int rows, int, int) {
            winsize changed{};
            changed.ws_col = static_cast<unsigned short>(columns);
            changed.ws_row = static_cast<unsigned short>(rows);
            ioctl(_master, TIOCSWINSZ, &changed);
        };
    }

    ~PtyProgram() override {
        _terminal.onSend = nullptr;
        _terminal.onSizeChange = nullptr;
        if (_child > 0) {
            kill(_child, SIGKILL);
            waitpid(_child, nullptr, 0);
        }
        if (_master >= 0) {
            close(_master);
        }
    }

    bool started() const { return _child > 0; }
    std::function<void()> onOutput;

private:
    void readOutput() {
        char bytes[16384];
        const ssize_t count = read(_master, bytes, sizeof bytes);
        if (count <= 0) {
            // The program ended (EIO once the slave side is closed).
            _notifier->setEnabled(false);
            return;
        }
        _text.clear();
        _decoder.decode(std::string_view(bytes, static_cast<size_t>(count)), _text);
        _terminal.write(_text);
        if (onOutput) {
            onOutput();
        }
    }

    void send(const std::u32string& text) {
        const std::string bytes = toUtf8(text);
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t count = write(_master, bytes.data() + at, bytes.size() - at);
            if (count < 0 && errno != EINTR) {
                return;
            }
            at += count > 0 ? static_cast<size_t>(count) : 0;
        }
    }

    Terminal& _terminal;
    int _master = -1;
    pid_t _child = -1;
    QSocketNotifier* _notifier = nullptr;
    Utf8Decoder _decoder;
    std::u32string _text;
};

void printDump(int sequence, const TerminalView& view, const Terminal& terminal) {
    const screen_check::CellDump dump = screen_check::dumpCells(view, terminal);
    std::printf("DUMP %d\n", sequence);
    std::printf("GRID %.4f %.4f %.4f %.4f %d %d\n", dump.origin.x(), dump.origin.y(),
                dump.cell.width(), dump.cell.height(), dump.columns, dump.rows);
    for (int row = 0; row < dump.rows; ++row) {
        std::printf("MASK %d %s\n", row, dump.masks[row].c_str());
        std::printf("TEXT %d %s\n", row, dump.texts[row].c_str());
    }
    std::printf("END\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vim_host <program> [arguments...]\n");
        return 2;
    }
    Terminal terminal;
    TerminalView view(terminal, paint_test::testTheme(), paint_test::testStyle());
    view.setWindowTitle(QStringLiteral("vantle-vim"));
    view.resize(820, 520);
    view.show();
    view.activateWindow();
    view.setFocus();
    if (!QTest::qWaitForWindowExposed(&view) ||
        !QTest::qWaitFor([&] { return view.renderTerminal().viewportSize().has_value(); })) {
        std::fprintf(stderr, "the view did not come up\n");
        return 1;
    }

    PtyProgram program(terminal, std::vector<std::string>(argv + 1, argv + argc));
    if (!program.started()) {
        std::fprintf(stderr, "forkpty failed\n");
        return 1;
    }
    // A dump once the output has been quiet for a while and its frame is on the screen.
    int sequence = 0;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(400);
    program.onOutput = [&] { quiet.start(); };
    QObject::connect(&quiet, &QTimer::timeout, [&] {
        if (view.renderTerminal().hasPendingFrame()) {
            quiet.start();
            return;
        }
        QCoreApplication::processEvents();
        QGuiApplication::sync();
        printDump(++sequence, view, terminal);
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0 || std::string(bytes, static_cast<size_t>(count)).find("quit") == 0) {
            QCoreApplication::quit();
        }
    });
    return application.exec();
}
