// Host output of any shape into Terminal::write: the terminal must neither fail nor break
// its own invariants, however the output is cut.
//
// Input layout: byte 0 says how the text is read: as UTF-8, or (high bit set) as raw 32-bit
// code points, which may be surrogates or lie above U+10FFFF. The grid is 80 x 24 unless
// the top two bits of byte 1 are set (a quarter of the inputs, since a resize costs as much
// as the rest of a run): then byte 0 picks the columns (1..128) and byte 1 the rows
// (1..48). Byte 2 seeds the cut into chunks of 1..64 code points. At most kLength bytes of
// the rest are read, so that one run stays short.

#include "vantle/terminal.h"
#include "vantle/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr size_t kHeader = 3;
constexpr size_t kLength = 1024;

std::u32string decode(const uint8_t* data, size_t size, bool raw) {
    std::u32string text;
    if (raw) {
        for (size_t at = 0; at + 4 <= size; at += 4) {
            uint32_t value = 0;
            std::memcpy(&value, data + at, 4);
            text.push_back(static_cast<char32_t>(value & 0x3FFFFF));
        }
        return text;
    }
    vantle::Utf8Decoder decoder;
    decoder.decode(std::string_view(reinterpret_cast<const char*>(data), size), text);
    decoder.flush(text);
    return text;
}

void checkInvariants(const vantle::Terminal& terminal) {
    const vantle::Buffer& buffer = terminal.buffer();
    const bool sound = buffer.height() >= terminal.viewHeight() &&
                       buffer.height() <= terminal.maxLines() && buffer.cursorY() >= 0 &&
                       buffer.cursorY() < terminal.viewHeight() && buffer.cursorColumn() >= 0 &&
                       buffer.cursorColumn() <= terminal.viewWidth() &&
                       buffer.marginTop() <= buffer.marginBottom() &&
                       buffer.marginBottom() < terminal.viewHeight() &&
                       buffer.currentLine().length() == terminal.viewWidth();
    if (!sound) {
        std::abort();
    }
}

}  // namespace

// Freed memory is reused sooner: a fresh terminal per input would otherwise fault in new
// pages on every run. Use-after-free of recent frees is still caught.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size <= kHeader) {
        return 0;
    }
    uint32_t seed = data[2];
    const std::u32string text =
        decode(data + kHeader, std::min(kLength, size - kHeader), (data[0] & 0x80) != 0);

    vantle::Terminal terminal(64);
    terminal.onSend = [](const std::u32string&) {};
    if ((data[1] & 0xC0) == 0xC0) {
        terminal.resize(1 + (data[0] & 0x7F), 1 + (data[1] & 0x3F) % 48, 0, 0);
    }
    for (size_t at = 0; at < text.size();) {
        seed = seed * 1103515245 + 12345;
        const size_t take = std::min<size_t>(1 + (seed >> 16) % 64, text.size() - at);
        terminal.write(std::u32string_view(text).substr(at, take));
        checkInvariants(terminal);
        at += take;
    }
    return 0;
}
