// The highlight pass: which cells a match colours (wide characters, characters beyond the
// BMP, cells never written, ASCII digits only), bad rules, the pass that looks only at
// changed lines against a pass over every line after every chunk, and the pass on live
// tabs: an address after Chinese text in the cells and on screen, the split, and a bad
// rule over a thousand chunks.

#include "pane_world.h"

#include "common/error_route.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "core/term/highlight/highlight_rules.h"
#include "core/term/highlight/highlight_scan.h"
#include "core/term/terminal_text.h"
#include "view/desktop/term/term_actions.h"
#include "view/desktop/term/term_widget.h"

#include "testing/image_checks.h"
#include "testing/peer.h"

#include "vantle/cell.h"
#include "vantle/terminal.h"
#include "vantle/utf8.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace testing_support {
// Root of the source tree; recordedOutput() puts it before the path of the .vt recordings.
extern const char* const kSourceDir;
}

namespace {

// Cell colours are 0xAARRGGBB with the alpha at FF. Plain text holds 0 in both colour words, so a
// cell coloured by a rule can't be mistaken for an untouched one.
constexpr uint32_t kAddressWord = 0xFF55A9D3;  // "#55A9D3"
const QString kAddressPattern = QStringLiteral(R"((\d+\.){3}\d+(:\d+)?)");

// The id is also part of the name: id 1 gives "rule 1", the text the tests look for in the error
// log.
std::shared_ptr<HighlightModel> rule(const QString& id, const QString& regex,
                                     const QString& color) {
    return std::make_shared<HighlightModel>(id, QStringLiteral("rule ") + id, regex, color,
                                            vesk::DateTime::fromMillisecondsSinceEpoch(0));
}

// Collects what reaches the error log while it lives.
class ErrorLogEntries {
public:
    // The writer holds a pointer to this object, so the destructor has to replace it with an empty
    // one before the entries are gone.
    ErrorLogEntries() {
        setErrorLogWriter([this](const QString& entry) { entries.append(entry); });
    }
    ~ErrorLogEntries() { setErrorLogWriter({}); }
    // Counts the entries that contain the text, not how often it occurs. It is a substring search:
    // "rule 1" would also count an entry about "rule 10".
    int holding(const QString& text) const { return int(entries.filter(text).size()); }

    QStringList entries;
};

// A cell counts only when its background is 0 too, because a match clears the background as well
// as setting the foreground. The case printed in red on green depends on this.
std::set<int> columnsColoured(const vantle::BufferLine& line, uint32_t foreground) {
    std::set<int> columns;
    for (int column = 0; column < line.length(); ++column) {
        if (line.foreground(column) == foreground && line.background(column) == 0) {
            columns.insert(column);
        }
    }
    return columns;
}

TEST(HighlightRules, AMatchColoursTheCellsOfItsCharacters) {
    struct Case {
        const char* output;
        QString pattern;
        std::set<int> coloured;
    };
    const Case cases[] = {
        {"你好 10.0.0.1:22 x", kAddressPattern, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // U+1D400 takes one cell and two UTF-16 units.
        {"\xF0\x9D\x90\x80 1.2.3.4", kAddressPattern, {2, 3, 4, 5, 6, 7, 8}},
        {"ab 你 c", QStringLiteral("你"), {3, 4}},  // both cells of the wide character
        {"1.2\033[2C.3.4 x", kAddressPattern, {0, 1, 2, 5, 6, 7, 8}},  // cells never written
        {"\033[31;42m10.0.0.1\033[m", kAddressPattern, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"\xD9\xA3.1.1.1 9.9.9.9", kAddressPattern, {8, 9, 10, 11, 12, 13, 14}},  // ASCII \d
        {"abc", QStringLiteral("x*"), {}},  // empty matches colour nothing
        {"", kAddressPattern, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        vantle::Terminal terminal;
        writeTerminal(terminal, QString::fromUtf8(c.output));
        HighlightRules rules({rule("1", c.pattern, "#55A9D3")});
        vantle::BufferLine& line = terminal.buffer().lines()[0];
        // recolour() tells whether it changed a cell, so the result must be false both for an
        // empty line and for a pattern that matches only the empty string.
        EXPECT_EQ(rules.recolour(line), !c.coloured.empty());
        EXPECT_EQ(columnsColoured(line, kAddressWord), c.coloured);
        EXPECT_FALSE(rules.recolour(line)) << "a second pass changes nothing";
    }

    // Rules apply in their order: where matches overlap the later one wins.
    vantle::Terminal terminal;
    writeTerminal(terminal, "abcde");
    // Three-digit colours are widened and the alpha of an eight-digit one is replaced by FF:
    // #8000FF00 ends up as 0xFF00FF00. "abc" covers cells 0 to 2 and "bcd" cells 1 to 3, so only
    // cell 0 keeps the first colour.
    HighlightRules rules({rule("1", "abc", "#F00"), rule("2", "bcd", "#8000FF00")});
    vantle::BufferLine& line = terminal.buffer().lines()[0];
    // Cleared after the text is written, so that the check of changed() below sees nothing but
    // what recolour() does.
    line.clearChanged();
    rules.recolour(line);
    EXPECT_EQ(columnsColoured(line, 0xFFFF0000), std::set<int>({0}));
    EXPECT_EQ(columnsColoured(line, 0xFF00FF00), std::set<int>({1, 2, 3}));
    EXPECT_FALSE(line.changed()) << "the pass's own writes leave the change mark alone";
}

TEST(HighlightRules, ABadRuleIsLeftOutWithOneEntryAndTheOthersApply) {
    ErrorLogEntries log;
    // Rule 1 has an unclosed group. Rule 2 has a valid expression but a colour given by name,
    // which is refused as well. Only rule 3 is kept.
    HighlightRules rules(
        {rule("1", "(", "#FF0000"), rule("2", "ERR\\d+", "blue"), rule("3", "ERR\\d+", "#E06C75")});
    EXPECT_EQ(rules.size(), 1);
    EXPECT_EQ(log.entries.size(), 2);
    EXPECT_EQ(log.holding("rule 1"), 1);
    EXPECT_EQ(log.holding("rule 2"), 1);
    vantle::Terminal terminal;
    writeTerminal(terminal, "x ERR42 (");
    rules.recolour(terminal.buffer().lines()[0]);
    EXPECT_EQ(columnsColoured(terminal.buffer().lines()[0], 0xFFE06C75),
              std::set<int>({2, 3, 4, 5, 6}));
    // Still two entries after a pass: bad rules are logged when the set is built, not when it is
    // applied.
    EXPECT_EQ(log.entries.size(), 2);
}

// The pass as the rules describe it, over every line of the current buffer.
struct ReferenceRule {
    QRegularExpression expression;
    uint32_t foreground;
};

// Nothing is checked here, so the models passed in need valid expressions and colours. The alpha
// is forced to FF, as HighlightRules does.
std::vector<ReferenceRule> referenceRules(const QList<std::shared_ptr<HighlightModel>>& models) {
    std::vector<ReferenceRule> rules;
    for (const auto& model : models) {
        rules.push_back(
            {QRegularExpression(model->regex), 0xFF000000 | QColor(model->color).rgb()});
    }
    return rules;
}

// Builds the text of each line together with the column of each UTF-16 unit, then colours the
// cells behind every match. Colours are only ever added: a cell that no longer matches keeps what
// an earlier pass gave it, so the result depends on when passes run, not just on the final text.
void passOverEveryLine(vantle::Terminal& terminal, const std::vector<ReferenceRule>& rules) {
    vantle::Buffer& buffer = terminal.buffer();
    for (int index = 0; index < buffer.height(); ++index) {
        vantle::BufferLine& line = buffer.lines()[index];
        QString text;
        std::vector<int> columnOfUnit;
        for (int column = 0; column < line.length(); ++column) {
            const char32_t c = line.codePoint(column);
            // Cells with code point 0 add nothing to the text, which lets a match run across them.
            // A wide character that would reach past the end of the line is left out too.
            if (c != 0 && column + line.width(column) <= line.length()) {
                const QString character = QString::fromUcs4(&c, 1);
                text += character;
                // One entry for each UTF-16 unit, since match positions count units. U+1D400
                // followed by a blank and a 1 gives the columns 0, 0, 1, 2.
                columnOfUnit.insert(columnOfUnit.end(), character.size(), column);
            }
        }
        // Rules run in list order and overwrite each other, so the later one wins where matches
        // overlap. An empty match has no units and colours nothing.
        for (const ReferenceRule& rule : rules) {
            for (auto matches = rule.expression.globalMatch(text); matches.hasNext();) {
                const auto match = matches.next();
                for (qsizetype unit = match.capturedStart(); unit < match.capturedEnd(); ++unit) {
                    const int column = columnOfUnit[unit];
                    const int end =
                        std::min(column + (line.width(column) == 2 ? 2 : 1), line.length());
                    for (int cell = column; cell < end; ++cell) {
                        line.cells()[cell * vantle::kCellWords + vantle::kForegroundWord] =
                            rule.foreground;
                        line.cells()[cell * vantle::kCellWords + vantle::kBackgroundWord] = 0;
                    }
                }
            }
        }
    }
}

// Returns an empty text when the buffers agree, otherwise the first place where they differ, so a
// failed comparison prints the line and column. Contents are compared too, since a pass must not
// alter the text.
std::string sameColours(vantle::Terminal& a, vantle::Terminal& b) {
    const vantle::Buffer& x = a.buffer();
    const vantle::Buffer& y = b.buffer();
    if (x.height() != y.height()) {
        return "heights differ";
    }
    for (int index = 0; index < x.height(); ++index) {
        const vantle::BufferLine& p = x.lines()[index];
        const vantle::BufferLine& q = y.lines()[index];
        for (int column = 0; column < std::max(p.length(), q.length()); ++column) {
            if (p.foreground(column) != q.foreground(column) ||
                p.background(column) != q.background(column) ||
                p.content(column) != q.content(column)) {
                return "line " + std::to_string(index) + " column " + std::to_string(column) +
                       ": " + p.toString();
            }
        }
    }
    return {};
}

std::u32string recordedOutput() {
    std::string bytes;
    for (const char* name : {"bash", "ls", "vim", "less", "top", "mc", "tmux", "nano", "reset"}) {
        std::ifstream in(
            std::string(testing_support::kSourceDir) + "/vantle/tests/recordings/" + name + ".vt",
            std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(in), {});
    }
    // Scrolling lines with addresses, Chinese text and long lines that wrap, through the
    // whole line store.
    for (int line = 0; line < 400; ++line) {
        bytes += "host" + std::to_string(line) + " 你好 10.0." + std::to_string(line % 256) +
                 ".1:" + std::to_string(line) + (line % 7 == 0 ? std::string(90, 'w') : "") +
                 " ERR" + std::to_string(line) + "\r\n";
    }
    std::u32string text;
    // Decoded in one go, so chunks cut later may split an escape sequence but never the bytes of
    // one character.
    vantle::Utf8Decoder().decode(bytes, text);
    return text;
}

// For each chunk both terminals of a tab get the same text, then the front tab gets the scan on
// one side and the full pass on the other. Both sides must be passed at the same moments, as old
// colours stay on the cells.
TEST(HighlightScan, LooksAtChangedLinesOnlyAndLeavesTheCellsAsAPassOverEveryLine) {
    const QList<std::shared_ptr<HighlightModel>> first = {rule("1", kAddressPattern, "#55A9D3"),
                                                          rule("2", "ERR\\d+", "#E06C75"),
                                                          rule("3", "[a-z]+你", "#98C379")};
    const QList<std::shared_ptr<HighlightModel>> second = {rule("1", "w{3,}", "#C678DD"),
                                                           rule("2", "\\d+", "#61AFEF")};
    // Two tabs, each fed to a terminal that the scan recolours and to one that gets a pass
    // over every line after every chunk.
    vantle::Terminal scanned[2] = {vantle::Terminal(200), vantle::Terminal(200)};
    vantle::Terminal everyLine[2] = {vantle::Terminal(200), vantle::Terminal(200)};
    // Keeps what it knows from one pass to the next; forget() drops that, and the following pass
    // has to take in unchanged lines again.
    HighlightScan scan;
    HighlightRules rules(first);
    std::vector<ReferenceRule> reference = referenceRules(first);
    const std::u32string output = recordedOutput();
    // A fixed seed gives the same chunk sizes and terminal sizes on every run, so a chunk number
    // in a failure can be reproduced.
    std::mt19937 random(7);
    int front = 0;
    bool split = false;
    size_t at = 0;
    for (int chunk = 0; at < output.size(); ++chunk) {
        const size_t size = 1 + random() % 300;
        // substr() shortens the last chunk to what is left, while the position may run past the
        // end, which stops the loop.
        const std::u32string_view text = std::u32string_view(output).substr(at, size);
        at += size;
        // Some output goes to the tab behind.
        const int writer = chunk % 5 == 4 ? 1 - front : front;
        scanned[writer].write(text);
        everyLine[writer].write(text);
        // From the next chunk on, the other tab gets most of the output. It may hold lines written
        // while it was behind, which the scan must catch up on.
        if (chunk % 97 == 96) {
            front = 1 - front;
        }
        // Between 60 and 119 columns and 10 to 39 rows. Both terminals take the same size, or
        // their lines would wrap differently and could not be compared.
        if (chunk % 151 == 150) {
            const int columns = 60 + int(random() % 60);
            const int rows = 10 + int(random() % 30);
            scanned[front].resize(columns, rows);
            everyLine[front].resize(columns, rows);
        }
        // Lines without new output need the new rules as well, hence the forget(). Colours of the
        // first rules stay where the second ones don't match, on both sides.
        if (chunk == 400) {
            rules = HighlightRules(second);
            reference = referenceRules(second);
            scan.forget();
        }
        // A stretch of output while the page is split: no pass until it ends.
        split = chunk % 211 >= 200;
        // True for chunks 200 to 210, then 411 to 421 and so on. The full pass is skipped too:
        // text overwritten in the meantime was never coloured on either side.
        if (split) {
            scan.forget();
            continue;
        }
        // The name tells the scan which tab it is looking at, so a change of front shows as a
        // different name.
        const QString name = QStringLiteral("tab-%1").arg(front);
        scan.changeTextColorExp(name, scanned[front], rules);
        passOverEveryLine(everyLine[front], reference);
        ASSERT_EQ(sameColours(scanned[front], everyLine[front]), "") << "chunk " << chunk;
    }
    ASSERT_GT(at, 0u);
    // The tab behind may still have output that no pass has seen, so both tabs get a last one
    // before the final comparison.
    for (int tab : {0, 1}) {
        scan.changeTextColorExp(QStringLiteral("tab-%1").arg(tab), scanned[tab], rules);
        passOverEveryLine(everyLine[tab], reference);
        EXPECT_EQ(sameColours(scanned[tab], everyLine[tab]), "") << "tab " << tab;
    }
}

class HighlightLive : public PaneWorld {
protected:
    void SetUp() override {
        PaneWorld::SetUp();
        // A skip in the base class only returns from its own SetUp(), so it has to be checked here
        // before going on.
        if (IsSkipped()) {
            return;
        }
        service = InstanceRegistry::findOrPut<HighlightServiceLogic>();
        // The stored rules arrive after the service is created, and the address tests count on one
        // of them being there.
        waitUntil([&] { return !service->state().highlights.isEmpty(); });
    }

    // The buffer line whose text is exactly `text`, the last one.
    static vantle::BufferLine* lineOf(const TermModel& tab, const QString& text) {
        // Searched from the end to find the latest output. The whole line must be equal, so a
        // prompt with the typed command doesn't match. The result points into the buffer and shows
        // colours set later; it is null when no line matches.
        vantle::Buffer& buffer = tab.terminal->buffer();
        for (int index = buffer.height() - 1; index >= 0; --index) {
            if (fromTerminalText(buffer.lines()[index].getText()) == text) {
                return &buffer.lines()[index];
            }
        }
        return nullptr;
    }
    // Runs the pass that the output events queued.
    static void runQueuedPass() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    static bool anyCellHolds(const TermModel& tab, uint32_t foreground) {
        const vantle::Buffer& buffer = tab.terminal->buffer();
        for (int index = 0; index < buffer.height(); ++index) {
            const vantle::BufferLine& line = buffer.lines()[index];
            for (int column = 0; column < line.length(); ++column) {
                if (line.foreground(column) == foreground) {
                    return true;
                }
            }
        }
        return false;
    }

    std::shared_ptr<HighlightServiceLogic> service;
};

TEST_F(HighlightLive, AnAddressAfterChineseTextTakesTheRuleColourInItsCellsAndOnScreen) {
    const auto tab = open(passwordHost("address"));
    ASSERT_TRUE(waitForPrompt(*tab));
    showPanes();
    // A font of this machine that draws the digits: the default families of the view
    // leave them to the colour emoji font here, which paints them in its own grey.
    runTask(logic->loadFontFamilyTerm());
    logic->state->termFontFamily.set(QStringLiteral("DejaVu Sans Mono"));
    const QString printed = QStringLiteral("你好 10.0.0.1:22 x");
    // The echoed command holds the address as well, but only the printed line is equal to the text
    // that lineOf() looks for.
    ASSERT_TRUE(runShows(*tab, QStringLiteral("printf '你好 10.0.0.1:22 x\\n'"), printed));
    vantle::BufferLine* line = lineOf(*tab, printed);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->foreground(5) == kAddressWord; }, 10000));
    // 18 cells in all: four for the wide characters, a blank, 11 for the address, a blank and the
    // x.
    for (int column = 0; column < 18; ++column) {
        SCOPED_TRACE(column);
        const bool address = column >= 5 && column <= 15;
        EXPECT_EQ(line->foreground(column), address ? kAddressWord : 0u);
        EXPECT_EQ(line->background(column), 0u);
    }

    const std::optional<int> row = screenRowOf(*tab, printed);
    ASSERT_TRUE(row.has_value());
    const QImage shot = window->grab().toImage();
    const QSizeF cell = view()->renderTerminal().cellSize();
    // The rectangle from one cell to another, drawn in by a pixel on each side to keep
    // neighbouring glyphs out. With cells 8 pixels wide and a centre at 100, a single cell spans
    // 97 to 103.
    const auto cells = [&](int first, int last) {
        const QPoint from = cellCentre(first, *row);
        const QPoint to = cellCentre(last, *row);
        return QRect(
            QPoint(from.x() - int(cell.width() / 2) + 1, from.y() - int(cell.height() / 2) + 1),
            QPoint(to.x() + int(cell.width() / 2) - 1, to.y() + int(cell.height() / 2) - 1));
    };
    const QColor address(0x55, 0xA9, 0xD3);
    EXPECT_GT(testing_support::pixelsNear(shot, cells(5, 15), address, 24), 20);
    // The tolerance is wider here than for the address: where no pixel may match, a wider one
    // makes the check stricter.
    EXPECT_EQ(testing_support::pixelsNear(shot, cells(0, 4), address, 40), 0);
    EXPECT_EQ(testing_support::pixelsNear(shot, cells(16, 17), address, 40), 0);
    const QColor page = TermWidget::termTheme().background;
    // Glyph strokes cover less than half of their cells, so a match painted with a background of
    // its own would fail here.
    EXPECT_GT(testing_support::pixelsNear(shot, cells(5, 15), page, 4),
              cells(5, 15).width() * cells(5, 15).height() / 2)
        << "the address stands on the theme's background";
}

TEST_F(HighlightLive, NothingIsColouredWhileSplitAndClosingTheRightTabBringsItBack) {
    const auto leftTab = open(passwordHost("left"));
    const auto rightTab = open(passwordHost("right"), PaneSide::Right);
    ASSERT_TRUE(waitForPrompt(*leftTab));
    ASSERT_TRUE(waitForPrompt(*rightTab));
    showPanes(true);
    ASSERT_TRUE(runShows(*leftTab, QStringLiteral("echo 10.1.2.3"), QStringLiteral("10.1.2.3")));
    ASSERT_TRUE(runShows(*rightTab, QStringLiteral("echo 10.4.5.6"), QStringLiteral("10.4.5.6")));
    runQueuedPass();
    EXPECT_FALSE(anyCellHolds(*leftTab, kAddressWord));
    EXPECT_FALSE(anyCellHolds(*rightTab, kAddressWord));

    logic->closeTerm(rightTab->id);
    ASSERT_TRUE(logic->state->rightTabs.isEmpty());
    // The new output brings on a pass. The line with the address hasn't changed since the split,
    // so it gets its colour only if that pass looks at old lines too.
    ASSERT_TRUE(runShows(*leftTab, QStringLiteral("echo next"), QStringLiteral("next")));
    vantle::BufferLine* line = lineOf(*leftTab, QStringLiteral("10.1.2.3"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return line->foreground(0) == kAddressWord; }, 10000));
    EXPECT_EQ(columnsColoured(*line, kAddressWord), std::set<int>({0, 1, 2, 3, 4, 5, 6, 7}));
}

// The shell's lines arrive in many chunks, each coloured apart; how many depends on how busy
// the machine is (a busy worker reads several lines at once), never on the rules.
TEST_F(HighlightLive, ABadRuleBeforeAGoodOneIsLoggedOnceOverManyChunks) {
    // Created before the rules are added, so entries from adding them are counted as well.
    ErrorLogEntries log;
    for (const auto& stored : service->state().highlights.get()) {
        runTask(service->deleteHighlight(stored->id));
    }
    runTask(service->addHighlight(rule("1", "(", "#FF0000")));
    runTask(service->addHighlight(rule("2", "ERR\\d+", "#E06C75")));
    ASSERT_EQ(service->state().highlights.size(), 2);

    const auto tab = open(passwordHost("bad"));
    ASSERT_TRUE(waitForPrompt(*tab));
    showPanes();
    int events = 0;
    // Context object of the connection. It is declared after the counter and so destroyed before
    // it, which ends the connection while the counter still exists.
    QObject counting;
    QObject::connect(&logic->onDataWritten(), &TermOutputEvents::written, &counting,
                     [&] { ++events; });
    // The pauses add up to at least three seconds and spread the output over many chunks. The
    // typed line holds "ERR$i", so the wait for ERR1500 can't be met by the echo.
    typeLine(*tab, QStringLiteral("for i in $(seq 1500); do echo ERR$i; sleep 0.002; done"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineOf(*tab, "ERR1500") != nullptr; }, 120000));
    // Without a fair number of chunks, a single log entry would prove little.
    EXPECT_GE(events, 100);
    vantle::BufferLine* line = lineOf(*tab, "ERR1500");
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->foreground(0) == 0xFFE06C75; }, 10000));
    EXPECT_EQ(columnsColoured(*line, 0xFFE06C75), std::set<int>({0, 1, 2, 3, 4, 5, 6}));
    // One entry for the whole run: neither adding the second rule nor any chunk may log the bad
    // rule again.
    EXPECT_EQ(log.holding("Highlight rule"), 1) << log.entries.join('\n').toStdString();
    EXPECT_EQ(log.holding("rule 1"), 1);

    // A rule deleted leaves its colours on the cells it coloured.
    runTask(service->deleteHighlight(QStringLiteral("2")));
    // Output after the deletion makes a pass run without the rule. It writes only to cells that
    // match, so the old colours are not taken back.
    ASSERT_TRUE(runShows(*tab, QStringLiteral("echo done"), QStringLiteral("done")));
    runQueuedPass();
    EXPECT_EQ(columnsColoured(*line, 0xFFE06C75), std::set<int>({0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
