// Host output on screen: the plain scrolling text of the terminal benchmark (about 1 MiB
// of 79-character lines in 4 KiB chunks) written to a Terminal alone, and to a Terminal
// shown in a TerminalView on the offscreen platform, one chunk per turn of the event loop
// as a network connection delivers it. The view's run reports its cost over the core
// alone ("overCore", a factor, from the core's run in the same process).
//
// The stream benchmark pushes 100 MB through the view the same way and reports the
// longest time between two turns of the event loop ("longestTurnGapMs"): the longest the
// program would not answer the user. The aim is under 50 ms.

#include "vantle/terminal.h"
#include "vantle/ui/terminal_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace vantle;

constexpr size_t kInputSize = 1 << 20;
constexpr size_t kChunk = 4096;
constexpr size_t kStreamSize = 100'000'000;

std::vector<std::u32string> plainChunks() {
    std::u32string text;
    for (int line = 0; text.size() < kInputSize; ++line) {
        for (int column = 0; column < 79; ++column) {
            text.push_back(static_cast<char32_t>(' ' + (line + column) % 95));
        }
        text += U"\r\n";
    }
    std::vector<std::u32string> chunks;
    for (size_t at = 0; at < text.size(); at += kChunk) {
        chunks.push_back(text.substr(at, kChunk));
    }
    return chunks;
}

const std::vector<std::u32string>& chunks() {
    static const std::vector<std::u32string> pieces = plainChunks();
    return pieces;
}

TerminalTheme benchTheme() {
    TerminalTheme theme;
    theme.foreground = QColor(0xE0, 0xE0, 0xE0);
    theme.background = QColor(0x20, 0x20, 0x20);
    theme.cursor = QColor(0xAE, 0xAF, 0xAD);
    theme.selection = QColor(0xFF, 0xFF, 0xFF, 0x40);
    return theme;
}

TerminalStyle benchStyle() {
    TerminalStyle style;
    style.fontFamily = QStringLiteral("DejaVu Sans Mono");
    style.fontSize = 14;
    return style;
}

// A view of 800 x 600 pixels on screen, its first frame painted.
struct ShownView {
    ShownView() : view(terminal, benchTheme(), benchStyle()) {
        terminal.onSend = [](const std::u32string&) {};
        view.resize(800, 600);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
        settle();
    }
    void settle() {
        (void)QTest::qWaitFor([this] { return !view.renderTerminal().hasPendingFrame(); });
        QCoreApplication::processEvents();
    }
    Terminal terminal;
    TerminalView view;
};

double coreSecondsPerInput = 0;

void BM_CoreAlone(benchmark::State& state) {
    ShownView sized;
    Terminal terminal;
    terminal.onSend = [](const std::u32string&) {};
    terminal.resize(sized.terminal.viewWidth(), sized.terminal.viewHeight(), 0, 0);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (const auto& chunk : chunks()) {
            terminal.write(chunk);
        }
    }
    coreSecondsPerInput = clock.nsecsElapsed() / 1e9 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kInputSize));
}

void BM_CoreWithView(benchmark::State& state) {
    ShownView shown;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (const auto& chunk : chunks()) {
            shown.terminal.write(chunk);
            QCoreApplication::processEvents();
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kInputSize));
    if (coreSecondsPerInput > 0) {
        state.counters["overCore"] = seconds / coreSecondsPerInput;
    }
}

void BM_Stream100MB(benchmark::State& state) {
    ShownView shown;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer feeder;
        size_t written = 0;
        size_t next = 0;
        qint64 longestGapNs = 0;
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        // A zero timer fires once per turn of the loop: each firing writes one chunk, as
        // a socket's readyRead would. From one firing to the next is one whole turn (the
        // write, then whatever frame it asked for), the longest a key press could wait.
        QObject::connect(&feeder, &QTimer::timeout, [&] {
            longestGapNs = std::max(longestGapNs, sinceTurn.nsecsElapsed());
            sinceTurn.restart();
            const auto& chunk = chunks()[next++ % chunks().size()];
            shown.terminal.write(chunk);
            written += chunk.size();
            if (written >= kStreamSize) {
                loop.quit();
            }
        });
        feeder.start(0);
        loop.exec();
        feeder.stop();
        state.counters["longestTurnGapMs"] = longestGapNs / 1e6;
        state.SetBytesProcessed(static_cast<int64_t>(written));
    }
}

BENCHMARK(BM_CoreAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoreWithView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stream100MB)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
