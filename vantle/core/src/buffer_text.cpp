/*
 * Turns buffer content into text, finds word limits and hands out anchors. Rows here count from
 * the top of the scrollback, not of the view, and end columns are exclusive. The text of each row
 * comes from BufferLine; this code adds the line breaks.
 */
#include "vantle/buffer.h"

#include "vantle/utf8.h"

#include <algorithm>
#include <climits>

namespace vantle {

std::u32string Buffer::getText() const {
    return getText(BufferRangeLine({0, 0}, {viewWidth(), height() - 1}));
}

std::u32string Buffer::getText(const BufferRangeLine& range) const {
    const BufferRangeLine flow = range.normalized();
    std::u32string text;
    // Lines outside the buffer are skipped; the clamp keeps a wild range from walking them.
    const int first = std::max(flow.begin.y, 0);
    const int last = std::min(flow.end.y, height() - 1);
    for (int y = first; y <= last; ++y) {
        const BufferLine& line = _lines[y];
        // The wrapped flag sits on the continuing row, which therefore joins the one before
        // without a break. The test for row 0 keeps a range that starts above the buffer from
        // opening with a newline.
        if (y != flow.begin.y && y != 0 && !line.wrapped()) {
            text.push_back(U'\n');
        }
        line.appendCopyText(text, y == flow.begin.y ? flow.begin.x : 0,
                            y == flow.end.y ? flow.end.x : INT_MAX);
    }
    return text;
}

std::unique_ptr<CellAnchor> Buffer::createAnchor(int x, int y) {
    return _lines[y].createAnchor(x);
}

std::unique_ptr<CellAnchor> Buffer::createAnchorFromOffset(CellOffset offset) {
    return createAnchor(offset.x, offset.y);
}

// Searches one row only, without following wraps. On a separator right after a word, the scan to
// the left still finds that word: in "foo bar", with the space as a separator, column 3 gives 0 to
// 3. There is no result when neither side has a word cell.
std::optional<BufferRangeLine> Buffer::getWordBoundary(CellOffset offset) const {
    if (offset.y < 0 || offset.y >= height()) {
        return std::nullopt;
    }
    const BufferLine& line = _lines[offset.y];
    const int columns = std::min(viewWidth(), line.length());
    const auto isSeparator = [&](int column) {
        // The right half of a wide character has no code point of its own and must not be looked
        // up as an empty cell.
        return !line.isPlaceholder(column) &&
               std::ranges::find(defaultWordSeparators, line.codePoint(column)) !=
                   defaultWordSeparators.end();
    };
    const int x = std::clamp(offset.x, 0, columns);
    int start = x;
    while (start > 0 && !isSeparator(start - 1)) {
        --start;
    }
    int end = x;
    while (end < columns && !isSeparator(end)) {
        ++end;
    }
    if (start == end) {
        return std::nullopt;
    }
    return BufferRangeLine({start, offset.y}, {end, offset.y});
}

std::string Buffer::toString() const {
    // Relies on each index being below height(): one with more digits would wrap the unsigned
    // padding count.
    const int digits = static_cast<int>(std::to_string(height()).size());
    std::string text;
    _lines.forEach([&](const BufferLine& line) {
        const std::string index = std::to_string(line.index());
        text += std::string(digits - index.size(), ' ') + index + ": |" + line.toString() + "|";
        if (line.wrapped()) {
            text += " (\u23CE)";
        }
        text += "\n";
    });
    return text;
}

}  // namespace vantle
