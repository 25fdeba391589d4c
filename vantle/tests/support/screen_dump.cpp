/*
 * Turns buffer lines into text and text into a line. dumpScreen draws each row with dumpLine and,
 * when attributes are asked for, adds the row from attributeRow. One StyleLetters is shared by all
 * rows of a dump, so a letter means the same style throughout, and its legend can be written only
 * after the last row. lineFromText goes the other way, reading the same glyph for an empty cell.
 */
#include "support/screen_dump.h"

#include "vantle/unicode_width.h"
#include "vantle/utf8.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace vantle::test_support {

namespace {

constexpr char32_t kEmptyGlyph = U'\u00B7';

// Holds the raw colour words, so named colour 1 and palette colour 1 are two styles here, with two
// letters.
struct Style {
    uint32_t foreground;
    uint32_t background;
    uint32_t flags;

    friend bool operator==(const Style&, const Style&) = default;
};

// The leading space lets the parts be joined without separators; a default colour gives nothing
// and so stays out of the legend.
std::string describeColor(const char* name, uint32_t word) {
    const uint32_t value = colorValue(word);
    switch (colorKind(word)) {
        case kColorNamed:
            return std::string(" ") + name + "=named:" + std::to_string(value);
        case kColorPalette:
            return std::string(" ") + name + "=palette:" + std::to_string(value);
        case kColorRgb: {
            char rgb[8];
            std::snprintf(rgb, sizeof rgb, "%06X", static_cast<unsigned>(value));
            return std::string(" ") + name + "=rgb:#" + rgb;
        }
        default:
            return "";
    }
}

std::string describe(const Style& style) {
    static constexpr std::pair<uint32_t, const char*> kFlags[] = {
        {kFlagBold, "bold"},           {kFlagFaint, "faint"},
        {kFlagItalic, "italic"},       {kFlagUnderline, "underline"},
        {kFlagBlink, "blink"},         {kFlagInverse, "inverse"},
        {kFlagInvisible, "invisible"}, {kFlagStrikethrough, "strikethrough"},
    };
    std::string text =
        describeColor("fg", style.foreground) + describeColor("bg", style.background);
    for (const auto& [bit, name] : kFlags) {
        if (style.flags & bit) {
            text += std::string(" ") + name;
        }
    }
    return text;
}

// Style letters in order of first appearance: a-z, then A-Z.
class StyleLetters {
public:
    char letterOf(const Style& style) {
        // The default style is never stored, so it uses up no letter and has no line in the
        // legend.
        if (style == Style{0, 0, 0}) {
            return ' ';
        }
        auto at = std::find(_styles.begin(), _styles.end(), style);
        if (at == _styles.end()) {
            _styles.push_back(style);
            // push_back may move the vector's storage and invalidate the iterator, so it is taken
            // anew.
            at = _styles.end() - 1;
        }
        const auto index = at - _styles.begin();
        // Index 25 is z, 26 is A and 51 is Z. The legend repeats this formula, and the two must
        // stay the same.
        return index < 26 ? static_cast<char>('a' + index) : static_cast<char>('A' + index - 26);
    }

    std::string legend() const {
        std::string text;
        for (size_t index = 0; index < _styles.size(); ++index) {
            const char letter =
                index < 26 ? static_cast<char>('a' + index) : static_cast<char>('A' + index - 26);
            text += std::string(1, letter) + ":" + describe(_styles[index]) + "\n";
        }
        return text;
    }

private:
    std::vector<Style> _styles;
};

// Writes one letter per cell, right halves included, while dumpLine draws a wide character once;
// after one, the letters no longer stand by count under their glyphs. An empty result means that
// every cell has the default style.
std::string attributeRow(const BufferLine& line, StyleLetters& letters) {
    std::string row = "|";
    bool styled = false;
    for (int column = 0; column < line.length(); ++column) {
        const char letter = letters.letterOf(
            {line.foreground(column), line.background(column), line.flags(column)});
        styled |= letter != ' ';
        row.push_back(letter);
    }
    return styled ? row + "|" : "";
}

}  // namespace

std::string dumpScreen(const Buffer& buffer, DumpOptions options) {
    const int first = options.scrollback ? 0 : buffer.scrollBack();
    // The widest label is either the last screen row or the oldest line shown. With 24 rows and
    // 150 lines of scrollback shown, 23 and -150 give a width of 4; without the scrollback, 23 and
    // 0 give 2.
    const int labelWidth =
        static_cast<int>(std::max(std::to_string(buffer.viewHeight() - 1).size(),
                                  std::to_string(first - buffer.scrollBack()).size()));
    StyleLetters letters;
    std::string text;
    for (int index = first; index < buffer.height(); ++index) {
        const BufferLine& line = buffer.lines()[index];
        const std::string label = std::to_string(index - buffer.scrollBack());
        text += std::string(labelWidth - label.size(), ' ') + label + " " + dumpLine(line) + "\n";
        if (options.attributes) {
            const std::string row = attributeRow(line, letters);
            if (!row.empty()) {
                text += std::string(labelWidth + 1, ' ') + row + "\n";
            }
        }
    }
    text += "cursor " + std::to_string(buffer.cursorColumn()) + "," +
            std::to_string(buffer.cursorY()) + "\n";
    return text + letters.legend();
}

std::string dumpLine(const BufferLine& line) {
    std::u32string row = U"|";
    for (int column = 0; column < line.length(); ++column) {
        if (line.isPlaceholder(column)) {
            continue;
        }
        const char32_t c = line.codePoint(column);
        // A written space stays a space, so the picture tells it apart from a cell with content 0.
        row.push_back(c == 0 ? kEmptyGlyph : c);
        row.append(line.combiningMarks(column));
    }
    row += U"|";
    if (line.wrapped()) {
        row += U" \u23CE";
    }
    return toUtf8(row);
}

// The text has to fit the length and must not begin with a combining mark: nothing here wraps, and
// a mark needs a cell before it.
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
            // The mark belongs to the character before it. After a wide one in cells 0 and 1,
            // column is 2 and cell 1 is a right half, so the base is cell 0.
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
