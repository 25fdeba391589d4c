/*
 * Replaces ":name:" in a text by looking the name up in a sorted constant table. The replacement
 * scans once from left to right and copies unchanged text only when a known name is found, so a
 * text without one costs no copying.
 */
#include "core/common/markdown/emoji_shortcodes.h"

#include <algorithm>
#include <iterator>

namespace {

struct EmojiShortcode {
    std::string_view name;
    std::string_view emoji;
};

constexpr EmojiShortcode kEmojiShortcodes[] = {
#include "core/common/markdown/emoji_shortcodes.inc"
};

bool isShortcodeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
}

}  // namespace

// The binary search needs the table sorted by name in byte order; an entry out of place could be
// missed.
std::optional<std::string_view> emojiOfShortcode(std::string_view name) {
    const auto found = std::lower_bound(
        std::begin(kEmojiShortcodes), std::end(kEmojiShortcodes), name,
        [](const EmojiShortcode& entry, std::string_view wanted) { return entry.name < wanted; });
    if (found == std::end(kEmojiShortcodes) || found->name != name) {
        return std::nullopt;
    }
    return found->emoji;
}

std::optional<std::string> replaceEmojiShortcodes(std::string_view text) {
    std::string result;
    bool replaced = false;
    size_t copied = 0;  // text before this is in `result`
    size_t open = text.find(':');
    while (open != std::string_view::npos) {
        size_t close = open + 1;
        while (close < text.size() && isShortcodeCharacter(text[close])) {
            ++close;
        }
        if (close >= text.size() || text[close] != ':') {
            // No colon lies between `open` and `close`, so the search can resume at `close`.
            open = text.find(':', close);
            continue;
        }
        // With "b" unknown and "smile" known, "a:b:smile:" fails on "b", then starts again at its
        // closing colon and finds "smile".
        const auto emoji = emojiOfShortcode(text.substr(open + 1, close - open - 1));
        if (!emoji) {
            // The closing colon may open the next shortcode.
            open = close;
            continue;
        }
        result.append(text.substr(copied, open - copied));
        result.append(*emoji);
        replaced = true;
        // After a match the closing colon is used up and cannot open another name.
        copied = close + 1;
        open = text.find(':', copied);
    }
    if (!replaced) {
        return std::nullopt;
    }
    result.append(text.substr(copied));
    return result;
}
