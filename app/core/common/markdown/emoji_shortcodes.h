#pragma once
// Emoji shortcodes: ":name:" with a name of lower-case letters, digits, "_", "+" and "-",
// as people type them on code hosting sites and chat programs. The table is generated from
// Debian's python3-emoji (scripts/generate-emoji-shortcodes) into emoji_shortcodes.inc.

#include <optional>
#include <string>
#include <string_view>

// The emoji of a name (without its colons), or nothing when the table lacks it.
std::optional<std::string_view> emojiOfShortcode(std::string_view name);

// The UTF-8 text with every shortcode of the table replaced by its emoji; a name the table
// lacks stays as written. Nothing when the text holds no known shortcode.
std::optional<std::string> replaceEmojiShortcodes(std::string_view text);
