// Painting whole screens of cells: the cost of one frame once every glyph is cached.
#include "vantle/buffer_line.h"
#include "vantle/ui/terminal_painter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

using namespace vantle;

// With 60 rows this makes 12,000 cells a frame. The true-colour packing in screen() needs at most
// 256 columns and 64 rows, or a channel spills into its neighbour.
constexpr int kColumns = 200;
constexpr int kRows = 60;

TerminalTheme benchTheme() {
    TerminalTheme theme;
    theme.foreground = QColor(0xE0, 0xE0, 0xE0);
    theme.background = QColor(0x20, 0x20, 0x20);
    theme.cursor = QColor(0xAE, 0xAF, 0xAD, 0xAA);
    for (QColor* ansi : {&theme.black, &theme.red, &theme.green, &theme.yellow, &theme.blue,
                         &theme.magenta, &theme.cyan, &theme.white}) {
        *ansi = QColor(0x80, 0x40, 0xC0);
    }
    return theme;
}

enum class Colors { none, named, trueColor };

// Source-code-like text: words and blanks, plain; or with a named colour every few words
// and a coloured background on every tenth row (a status line or a selection in an
// editor); or with a true-colour gradient that gives nearly every cell an appearance of
// its own, more than the glyph cache holds.
std::vector<std::unique_ptr<BufferLine>> screen(Colors colors) {
    std::vector<std::unique_ptr<BufferLine>> lines;
    const char32_t text[] = U"for (int column = 0; column < line.length(); ++column) { paint(); } ";
    // std::size counts the terminating null; leaving it out keeps the modulo below from ever
    // picking it.
    const int textLength = static_cast<int>(std::size(text)) - 1;
    for (int row = 0; row < kRows; ++row) {
        auto line = std::make_unique<BufferLine>(kColumns);
        CursorStyle pen;
        for (int column = 0; column < kColumns; ++column) {
            // Each row starts seven characters further into the text, so row 1 begins at the "t"
            // of "int" and neighbouring rows differ.
            const char32_t codePoint = text[(row * 7 + column) % textLength];
            if (colors == Colors::named) {
                // The colour changes every six columns whatever the word boundaries, and repeats
                // after 48: column 50 gives 50 / 6 % 8 = 0. Blanks keep 0.
                pen.foreground = codePoint == U' ' ? 0 : kColorNamed | (column / 6 % 8);
                pen.background = row % 10 == 0 ? kColorPalette | 236 : 0;
            } else if (colors == Colors::trueColor) {
                // Red comes from the row (at most 59 * 4 = 236), green from the column (at most
                // 199), blue is fixed: row 10, column 20 packs 0x281480.
                pen.foreground = kColorRgb | (row * 4) << 16 | column << 8 | 0x80;
            }
            line->setCell(column, pen, makeContent(codePoint, 1));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void paintScreen(benchmark::State& state, Colors colors) {
    TerminalStyle style;
    style.fontFamily = QStringLiteral("DejaVu Sans Mono");
    style.fontSize = 14;
    TerminalPainter painter(TextScaler{}, style, benchTheme());
    const QSizeF cell = painter.cellSize();
    // The cast drops any fraction of a pixel, so one more is added to hold the last column and
    // row.
    QImage image(static_cast<int>(cell.width() * kColumns) + 1,
                 static_cast<int>(cell.height() * kRows) + 1, QImage::Format_ARGB32_Premultiplied);
    const auto lines = screen(colors);
    // Clearing the image and opening and closing the QPainter are part of each timed frame.
    const auto frame = [&] {
        image.fill(QColor(0x20, 0x20, 0x20));
        QPainter canvas(&image);
        for (int row = 0; row < kRows; ++row) {
            // Each row starts on a whole pixel: with cells 16.5 high, row 3 would be drawn at 49,
            // not 49.5.
            painter.paintLine(canvas, QPointF(0, static_cast<int>(row * cell.height())),
                              *lines[row]);
        }
        painter.paintCursor(canvas, QPointF(0, 0), true);
    };
    // Painted once before timing, so that the first use of the glyphs does not count in the loop.
    frame();
    for (auto _ : state) {
        frame();
    }
    // kIsRate divides the total by the elapsed time, giving cells per second.
    state.counters["cells"] = benchmark::Counter(
        static_cast<double>(kColumns * kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PaintPlainScreen(benchmark::State& state) {
    paintScreen(state, Colors::none);
}
void BM_PaintColoredScreen(benchmark::State& state) {
    paintScreen(state, Colors::named);
}
void BM_PaintTrueColorScreen(benchmark::State& state) {
    paintScreen(state, Colors::trueColor);
}
BENCHMARK(BM_PaintPlainScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintColoredScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTrueColorScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while the application is constructed, so this must come first. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
