// vim in a TerminalView on a private X server, through a local pty: the cells that hold a
// character in the terminal's buffer are the cells that show ink on the screenshot, and
// every other cell shows none. Keys typed on the X server reach vim through the view.

#include "../screen_check.h"

#include "testing/xvfb_display.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::XvfbDisplay;
using vantle::screen_check::CellGrid;
using vantle::screen_check::showsGlyph;

// What vim_host printed: where the cells are, and per screen row which cells hold a
// glyph ('#', 'W' for a wide character), are blank ('.') or are left out ('-').
struct Dump {
    int sequence = 0;
    CellGrid grid;
    int columns = 0;
    int rows = 0;
    // Rows are printed in order from 0, so an index into masks or texts is the screen row.
    std::vector<QString> masks;
    std::vector<QString> texts;
};

// Runs vim_host as a child process on the private display and reads its standard output line by
// line. _dump keeps a half-read dump between calls, so one dump may be spread over several reads.
class Host {
public:
    Host(const XvfbDisplay& display, const QStringList& command) {
        _process.setProcessEnvironment(display.environment());
        _process.start(VIM_HOST, command);
    }
    ~Host() {
        // vim_host ends on a line starting with "quit" and also on end of input, hence the closed
        // channel. The kill is for a host that still runs after five seconds.
        _process.write("quit\n");
        _process.closeWriteChannel();
        if (!_process.waitForFinished(5000)) {
            _process.kill();
            _process.waitForFinished(3000);
        }
    }

    // The next dump whose text satisfies `wanted`.
    template <typename Wanted>
    std::optional<Dump> waitForDump(Wanted wanted, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            // Lines already buffered are taken first, since waitForReadyRead waits for new data.
            // Slices of 200 ms let the loop look at the clock and notice a host that has exited.
            if (!_process.canReadLine() && !_process.waitForReadyRead(200)) {
                if (_process.state() == QProcess::NotRunning) {
                    return std::nullopt;
                }
                continue;
            }
            while (_process.canReadLine()) {
                if (auto dump = readLine(QString::fromUtf8(_process.readLine()).chopped(1));
                    dump && wanted(*dump)) {
                    // Later lines stay in the process's buffer, and the next call goes on from
                    // there, so a dump printed between two calls is still seen.
                    return dump;
                }
            }
        }
        return std::nullopt;
    }

    QString errors() { return QString::fromUtf8(_process.readAllStandardError()); }

private:
    // Parses one line; answers a dump when the line ends one.
    std::optional<Dump> readLine(const QString& line) {
        // split keeps empty parts, so words[0] exists even for an empty line.
        const QStringList words = line.split(' ');
        if (words[0] == "DUMP") {
            _dump = Dump();
            _dump.sequence = words[1].toInt();
        } else if (words[0] == "GRID" && words.size() == 7) {
            _dump.grid = {QPointF(words[1].toDouble(), words[2].toDouble()),
                          QSizeF(words[3].toDouble(), words[4].toDouble())};
            _dump.columns = words[5].toInt();
            _dump.rows = words[6].toInt();
        } else if (words[0] == "MASK") {
            _dump.masks.push_back(words.value(2));
        } else if (words[0] == "TEXT") {
            // The text can hold spaces itself, so everything after the second one is taken: "TEXT
            // 0 first line" gives "first line".
            _dump.texts.push_back(line.section(' ', 2));
        } else if (words[0] == "END") {
            return _dump;
        }
        return std::nullopt;
    }

    QProcess _process;
    Dump _dump;
};

// Writes what the screenshot shows in the mask's own notation and compares whole rows, so a
// failure shows which columns differ. A failed ASSERT leaves only this helper; the calling test
// goes on.
void expectCellsMatch(const Dump& dump, const QImage& screen, QPoint window) {
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(static_cast<int>(dump.masks.size()), dump.rows);
    CellGrid grid = dump.grid;
    // Cell positions are relative to the window, but the screenshot is of the X screen: a cell at
    // (2, 3) in a window at (100, 50) is looked up at (102, 53).
    grid.origin += window;
    int glyphs = 0;
    for (int row = 0; row < dump.rows; ++row) {
        const QString& mask = dump.masks[row];
        QString seen;
        for (int column = 0; column < dump.columns; ++column) {
            const QChar mark = column < mask.size() ? mask[column] : QChar('.');
            if (mark == '-') {
                seen += '-';
                continue;
            }
            const bool ink = showsGlyph(screen, grid, column, row, mark == 'W' ? 2 : 1);
            seen += mark == 'W' ? (ink ? 'W' : '.') : (ink ? '#' : '.');
            // Counts the cells expected to hold a glyph, not the inked ones. Without the check
            // below, an empty screen would match its empty mask and pass.
            glyphs += mark != '.';
        }
        EXPECT_EQ(seen.toStdString(), mask.toStdString())
            << "row " << row << " holds: " << dump.texts[row].toStdString();
    }
    EXPECT_GT(glyphs, 50) << "vim drew its screen";
}

TEST(VimInView, TheCellsVimFillsAreTheCellsPainted) {
    if (QStandardPaths::findExecutable("vim").isEmpty()) {
        GTEST_SKIP() << "vim is not installed (scripts/setup installs it)";
    }
    XvfbDisplay display({1024, 768, false});
    if (!display.isRunning()) {
        GTEST_SKIP() << display.error().toStdString();
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("notes.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The lines cover leading blanks, an empty row, wide characters and a line that wraps, each a
    // different way for cells and ink to get out of step.
    file.write(
        "first line of the file\n"
        "    indented: with punctuation, [brackets] and {braces}\n"
        "\n"
        "wide characters: 中文字符 in the middle\n"
        "a line long enough to wrap around the edge of the window, with more words after "
        "the edge so that vim has to wrap it onto the next screen row\n"
        "last line\n");
    // Closing flushes the text to disk before vim opens the file.
    file.close();

    // The options keep the user's vimrc and viminfo out, turn Vi compatibility off and use no swap
    // file, so the screen does not depend on the machine's setup.
    Host host(display, {"vim", "-u", "NONE", "-i", "NONE", "-N", "-n", path});
    const auto opened = host.waitForDump(
        [](const Dump& dump) {
            return !dump.texts.empty() && dump.texts[0].startsWith("first line");
        },
        20000);
    ASSERT_TRUE(opened.has_value()) << "vim did not show the file: " << host.errors().toStdString();
    const auto window = display.waitForWindow("^vantle-vim$", 10000);
    ASSERT_TRUE(window.has_value());
    expectCellsMatch(*opened, display.steadyScreenshot(), window->topLeft());

    // Keys typed on the X server: vim numbers its lines.
    ASSERT_TRUE(display.xdotool({"type", "--delay", "20", ":set number"}));
    ASSERT_TRUE(display.xdotool({"key", "Return"}));
    const auto numbered = host.waitForDump(
        [](const Dump& dump) {
            // vim right-aligns line numbers, so the row starts with blanks that must be trimmed
            // before the comparison.
            return !dump.texts.empty() && dump.texts[0].trimmed().startsWith("1 first line");
        },
        20000);
    ASSERT_TRUE(numbered.has_value()) << "the typed command did not reach vim";
    // The numbers push the text to the right, so this checks a repainted screen with a different
    // mask.
    expectCellsMatch(*numbered, display.steadyScreenshot(), window->topLeft());
}

}  // namespace
