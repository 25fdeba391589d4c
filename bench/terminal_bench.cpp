// Terminal::write throughput on four kinds of host output, each also fed to libvterm in
// the same run: plain scrolling ASCII lines, SGR-heavy coloured text, UTF-8 CJK text and
// random cursor moves. The input (about 1 MiB of UTF-8) goes in 4 KiB chunks, as a host
// delivers it; MB/s counts its UTF-8 bytes for every contender. "Terminal" writes text
// decoded beforehand (the caller decodes); "TerminalWithDecoding" includes the UTF-8
// decoder; "libvterm" decodes UTF-8 itself.

#include "vantle/terminal.h"
#include "vantle/utf8.h"

#include <benchmark/benchmark.h>
#include <vterm.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kInputSize = 1 << 20;
constexpr size_t kChunk = 4096;
constexpr int kCols = 80;
constexpr int kRows = 24;

std::string plainLines() {
    std::string out;
    for (int line = 0; out.size() < kInputSize; ++line) {
        for (int column = 0; column < 79; ++column) {
            out.push_back(static_cast<char>(' ' + (line + column) % 95));
        }
        out += "\r\n";
    }
    return out;
}

std::string colouredText() {
    std::mt19937 random(1);
    std::string out;
    while (out.size() < kInputSize) {
        for (int word = 0; word < 8; ++word) {
            out += "\033[" + std::to_string(1 + random() % 4) + ";38;5;" +
                   std::to_string(random() % 256) + "m" + "word" + std::to_string(word) +
                   "\033[0;4" + std::to_string(random() % 8) + "m \033[m";
        }
        out += "\r\n";
    }
    return out;
}

std::string cjkText() {
    std::mt19937 random(2);
    std::u32string text;
    while (text.size() * 3 < kInputSize) {
        for (int column = 0; column < 39; ++column) {
            text.push_back(static_cast<char32_t>(0x4E00 + random() % 0x5000));
        }
        text += U"\r\n";
    }
    return vantle::toUtf8(text);
}

std::string cursorMoves() {
    std::mt19937 random(3);
    std::string out;
    while (out.size() < kInputSize) {
        out += "\033[" + std::to_string(1 + random() % kRows) + ";" +
               std::to_string(1 + random() % kCols) + "H" + static_cast<char>('a' + random() % 26);
    }
    return out;
}

std::vector<std::string> chunks(const std::string& input) {
    std::vector<std::string> out;
    for (size_t at = 0; at < input.size(); at += kChunk) {
        out.push_back(input.substr(at, kChunk));
    }
    return out;
}

std::vector<std::u32string> decodedChunks(const std::string& input) {
    std::vector<std::u32string> out;
    vantle::Utf8Decoder decoder;
    for (const std::string& chunk : chunks(input)) {
        out.emplace_back();
        decoder.decode(chunk, out.back());
    }
    return out;
}

void runTerminal(benchmark::State& state, const std::string& input) {
    const auto pieces = decodedChunks(input);
    vantle::Terminal terminal;
    terminal.onSend = [](const std::u32string&) {};
    for (auto _ : state) {
        for (const auto& piece : pieces) {
            terminal.write(piece);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void runTerminalWithDecoding(benchmark::State& state, const std::string& input) {
    const auto pieces = chunks(input);
    vantle::Terminal terminal;
    terminal.onSend = [](const std::u32string&) {};
    vantle::Utf8Decoder decoder;
    std::u32string text;
    for (auto _ : state) {
        for (const auto& piece : pieces) {
            text.clear();
            decoder.decode(piece, text);
            terminal.write(text);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void runLibvterm(benchmark::State& state, const std::string& input) {
    const auto pieces = chunks(input);
    VTerm* vt = vterm_new(kRows, kCols);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    for (auto _ : state) {
        for (const auto& piece : pieces) {
            vterm_input_write(vt, piece.data(), piece.size());
        }
    }
    vterm_free(vt);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

const std::string& plain() {
    static const std::string text = plainLines();
    return text;
}
const std::string& coloured() {
    static const std::string text = colouredText();
    return text;
}
const std::string& cjk() {
    static const std::string text = cjkText();
    return text;
}
const std::string& moves() {
    static const std::string text = cursorMoves();
    return text;
}

#define TERMINAL_BENCHMARKS(name, source)                          \
    void BM_Terminal_##name(benchmark::State& state) {             \
        runTerminal(state, source());                              \
    }                                                              \
    void BM_TerminalWithDecoding_##name(benchmark::State& state) { \
        runTerminalWithDecoding(state, source());                  \
    }                                                              \
    void BM_libvterm_##name(benchmark::State& state) {             \
        runLibvterm(state, source());                              \
    }                                                              \
    BENCHMARK(BM_Terminal_##name);                                 \
    BENCHMARK(BM_TerminalWithDecoding_##name);                     \
    BENCHMARK(BM_libvterm_##name);

TERMINAL_BENCHMARKS(PlainScrolling, plain)
TERMINAL_BENCHMARKS(SgrColoured, coloured)
TERMINAL_BENCHMARKS(Utf8Cjk, cjk)
TERMINAL_BENCHMARKS(RandomCursorMoves, moves)

}  // namespace

BENCHMARK_MAIN();
