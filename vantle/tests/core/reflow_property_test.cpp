// Random screens, rewrapped through random sequences of sizes: the text must read the
// same, no line may be wider than the screen, no wide character may be split, and every
// anchor must stay at its place in the text.

#include "vantle/buffer.h"

#include "support/test_screen.h"
#include "vantle/utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace vantle {
namespace {

using test_support::TestScreen;

constexpr char32_t kAlphabet[] = {U'a', U'b', U'c',  U'd',  U'e',  U'f',      U'g',
                                  U'h', U' ', U'中', U'文', U'ア', U'\u0301', U'\U0001F600'};

// Where an anchor stands in the text: the group (a line and its soft-wrapped
// continuations) and the number of characters of that group before it.
struct TextPosition {
    int group = 0;
    int charactersBefore = 0;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

int charactersBefore(const BufferLine& line, int x) {
    int count = 0;
    for (int column = 0; column < std::min(x, line.length()); ++column) {
        count += line.codePoint(column) != 0 && column + line.width(column) <= line.length();
    }
    return count;
}

TextPosition positionOf(const Buffer& buffer, const CellAnchor& anchor) {
    TextPosition position{-1, 0};
    for (int index = 0; index <= anchor.y(); ++index) {
        const BufferLine& line = buffer.lines()[index];
        if (index == 0 || !line.wrapped()) {
            position = {position.group + 1, 0};
        }
        position.charactersBefore +=
            charactersBefore(line, index == anchor.y() ? anchor.x() : line.length());
    }
    return position;
}

// The characters with their combining marks, groups joined by newlines, without the
// empty lines at the end.
std::u32string joinedText(const Buffer& buffer) {
    std::u32string text;
    for (int index = 0; index < buffer.height(); ++index) {
        const BufferLine& line = buffer.lines()[index];
        if (index > 0 && !line.wrapped()) {
            text.push_back(U'\n');
        }
        for (int column = 0; column < line.length(); ++column) {
            if (line.codePoint(column) != 0 && column + line.width(column) <= line.length()) {
                text.push_back(line.codePoint(column));
                text += line.combiningMarks(column);
            }
        }
    }
    while (!text.empty() && text.back() == U'\n') {
        text.pop_back();
    }
    return text;
}

// Returns what is wrong with the buffer's shape, or nothing.
std::string shapeFault(const Buffer& buffer) {
    const int width = buffer.viewWidth();
    if (buffer.height() > buffer.maxLines() || buffer.height() < buffer.viewHeight()) {
        return "height " + std::to_string(buffer.height());
    }
    if (buffer.cursorColumn() > width || buffer.cursorY() >= buffer.viewHeight()) {
        return "cursor outside the grid";
    }
    for (int index = 0; index < buffer.height(); ++index) {
        const BufferLine& line = buffer.lines()[index];
        if (line.index() != index) {
            return "line " + std::to_string(index) + " thinks it is " +
                   std::to_string(line.index());
        }
        if (line.length() != width) {
            return "line " + std::to_string(index) + " is " + std::to_string(line.length()) +
                   " wide";
        }
        for (int column = 0; column < width; ++column) {
            if (line.width(column) == 2 && (column + 1 >= width || line.content(column + 1) != 0)) {
                return "wide character split at " + std::to_string(column) + " of line " +
                       std::to_string(index);
            }
        }
    }
    return "";
}

void scribble(TestScreen& screen, std::mt19937& random, int operations) {
    Buffer& buffer = screen.buffer;
    for (int i = 0; i < operations; ++i) {
        const unsigned roll = random() % 100;
        if (roll < 80) {
            buffer.writeChar(kAlphabet[random() % std::size(kAlphabet)]);
        } else if (roll < 88) {
            screen.write(U"\r\n");
        } else if (roll < 91) {
            buffer.setCursor(random() % screen.terminal.viewWidth,
                             random() % screen.terminal.viewHeight);
        } else if (roll < 94) {
            buffer.eraseChars(random() % 6);
        } else if (roll < 96) {
            buffer.insertBlankChars(random() % 4);
        } else if (roll < 98) {
            buffer.deleteChars(random() % 4);
        } else {
            buffer.eraseLineFromCursor();
        }
    }
}

struct PlacedAnchor {
    std::unique_ptr<CellAnchor> anchor;
    TextPosition position;
};

std::vector<PlacedAnchor> placeAnchors(Buffer& buffer, std::mt19937& random) {
    std::vector<PlacedAnchor> anchors;
    for (int tries = 0; tries < 20 && anchors.size() < 6; ++tries) {
        const int y = random() % buffer.height();
        const int x = random() % buffer.viewWidth();
        const BufferLine& line = buffer.lines()[y];
        if (line.codePoint(x) == 0) {
            continue;
        }
        auto anchor = buffer.createAnchor(x, y);
        const TextPosition position = positionOf(buffer, *anchor);
        anchors.push_back({std::move(anchor), position});
    }
    return anchors;
}

TEST(ReflowProperty, TextShapeAndAnchorsSurviveRandomResizes) {
    for (unsigned seed = 0; seed < 3000; ++seed) {
        std::mt19937 random(seed);
        const int height = 2 + random() % 7;
        TestScreen screen(2 + random() % 23, height, 1000);
        scribble(screen, random, random() % 240);
        ASSERT_EQ(shapeFault(screen.buffer), "") << "seed " << seed;
        auto anchors = placeAnchors(screen.buffer, random);
        const std::u32string text = joinedText(screen.buffer);

        const int resizes = 1 + random() % 4;
        for (int step = 0; step < resizes; ++step) {
            // With the cursor on the last row a smaller screen sends rows into the
            // scrollback instead of dropping them, so no text is lost on the way.
            screen.buffer.setCursorY(screen.terminal.viewHeight - 1);
            screen.resize(2 + random() % 23, 2 + random() % 7);
            ASSERT_EQ(shapeFault(screen.buffer), "") << "seed " << seed << " step " << step;
            for (const auto& placed : anchors) {
                ASSERT_TRUE(placed.anchor->attached()) << "seed " << seed;
                const TextPosition now = positionOf(screen.buffer, *placed.anchor);
                ASSERT_EQ(now.group, placed.position.group) << "seed " << seed << " step " << step;
                ASSERT_EQ(now.charactersBefore, placed.position.charactersBefore)
                    << "seed " << seed << " step " << step << " " << placed.anchor->toString();
            }
        }
        ASSERT_EQ(toUtf8(joinedText(screen.buffer)), toUtf8(text)) << "seed " << seed;
    }
}

// A short ring drops its oldest lines while rewrapping: the shape must still hold and the
// anchors either report detached or point into the buffer.
TEST(ReflowProperty, ShortRingsKeepTheirShapeThroughResizes) {
    for (unsigned seed = 0; seed < 1500; ++seed) {
        std::mt19937 random(seed);
        const int height = 2 + random() % 6;
        TestScreen screen(2 + random() % 20, height, height + random() % 5);
        scribble(screen, random, random() % 200);
        auto anchors = placeAnchors(screen.buffer, random);
        for (int step = 0; step < 3; ++step) {
            screen.resize(2 + random() % 20, 2 + random() % 6);
            ASSERT_EQ(shapeFault(screen.buffer), "") << "seed " << seed << " step " << step;
            scribble(screen, random, random() % 30);
            ASSERT_EQ(shapeFault(screen.buffer), "") << "seed " << seed << " step " << step;
            for (const auto& placed : anchors) {
                if (placed.anchor->attached()) {
                    ASSERT_LT(placed.anchor->y(), screen.buffer.height()) << "seed " << seed;
                    ASSERT_LE(placed.anchor->x(), screen.terminal.viewWidth) << "seed " << seed;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vantle
