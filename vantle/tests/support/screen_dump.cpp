#include "support/screen_dump.h"

#include "vantle/unicode_width.h"
#include "vantle/utf8.h"

namespace vantle::test_support {

namespace {

constexpr char32_t kEmptyGlyph = U'\u00B7';

}  // namespace

std::string dumpLine(const BufferLine& line) {
    std::u32string row = U"|";
    for (int column = 0; column < line.length(); ++column) {
        if (line.isPlaceholder(column)) {
            continue;
        }
        const char32_t c = line.codePoint(column);
        row.push_back(c == 0 ? kEmptyGlyph : c);
        row.append(line.combiningMarks(column));
    }
    row += U"|";
    if (line.wrapped()) {
        row += U" \u23CE";
    }
    return toUtf8(row);
}

std::unique_ptr<BufferLine> lineFromText(std::u32string_view text, int length) {
    auto line = std::make_unique<BufferLine>(length);
    int column = 0;
    for (const char32_t c : text) {
        if (c == kEmptyGlyph) {
            ++column;
            continue;
        }
        const int width = unicodeWidth11.wcwidth(static_cast<int>(c));
        if (width == 0) {
            const int base = line->isPlaceholder(column - 1) ? column - 2 : column - 1;
            line->addCombiningMark(base, c);
            continue;
        }
        line->setCell(column++, CursorStyle{}, makeContent(c, width));
        if (width == 2) {
            line->setCell(column++, CursorStyle{}, 0);
        }
    }
    return line;
}

}  // namespace vantle::test_support
