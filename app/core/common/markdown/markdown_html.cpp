#include "core/common/markdown/markdown_html.h"

#include "core/common/markdown/emoji_shortcodes.h"
#include "platform/markdown/gfm_document.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr char32_t kVariationSelectorEmoji = 0xFE0F;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kCombiningKeycap = 0x20E3;

// The code point that starts at `at` of valid UTF-8 (the parser has replaced invalid
// sequences), and the index after it.
char32_t codePointAt(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t point = lead & (0x3F >> (length - 1));
    for (int i = 1; i < length && at + i < text.size(); ++i) {
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return point;
}

// The planes' pictographs, and any character that asks for its emoji face.
bool startsEmoji(char32_t point, char32_t next) {
    return (point >= 0x1F000 && point <= 0x1FAFF) || next == kVariationSelectorEmoji;
}

// What extends an emoji into one picture: a face request, a keycap, a joined further emoji,
// skin tones (within the pictograph range) and the tags of subdivision flags.
bool extendsEmoji(char32_t point, char32_t previous) {
    return point == kVariationSelectorEmoji || point == kCombiningKeycap ||
           point == kZeroWidthJoiner || previous == kZeroWidthJoiner ||
           (point >= 0x1F3FB && point <= 0x1F3FF) || (point >= 0xE0020 && point <= 0xE007F) ||
           (point >= 0x1F1E6 && point <= 0x1F1FF && previous >= 0x1F1E6 && previous <= 0x1F1FF);
}

void appendEscaped(std::string& html, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            default:
                html += c;
        }
    }
}

// A text run as HTML with its shortcodes replaced and every emoji in a span of class
// "emoji"; nothing when it holds neither.
std::optional<std::string> emojiHtml(std::string_view run) {
    const std::optional<std::string> replaced = replaceEmojiShortcodes(run);
    const std::string_view text = replaced ? std::string_view(*replaced) : run;
    std::string html;
    bool marked = false;
    size_t copied = 0;  // text before this is in `html`
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = at;
        const char32_t point = codePointAt(text, at);
        size_t after = at;
        const char32_t next = at < text.size() ? codePointAt(text, after) : 0;
        if (!startsEmoji(point, next)) {
            continue;
        }
        char32_t previous = point;
        while (at < text.size()) {
            after = at;
            const char32_t following = codePointAt(text, after);
            if (!extendsEmoji(following, previous)) {
                break;
            }
            previous = following;
            at = after;
        }
        appendEscaped(html, text.substr(copied, start - copied));
        html += "<span class=\"emoji\">";
        html.append(text.substr(start, at - start));
        html += "</span>";
        copied = at;
        marked = true;
    }
    if (!marked && !replaced) {
        return std::nullopt;
    }
    appendEscaped(html, text.substr(copied));
    return html;
}

}  // namespace

QStringList markdownToHtmlBlocks(const QString& markdown) {
    const QByteArray source = markdown.toUtf8();
    GfmDocument document(std::string_view(source.constData(), source.size()));
    document.rewriteTextAsHtml(emojiHtml);
    document.replaceTaskBoxes("☐ ", "☑ ");
    QStringList blocks;
    for (const std::string& block : document.htmlBlocks()) {
        QString html = QString::fromStdString(block);
        // Qt's rich text strikes out <s> but not the <del> that strikethrough gives; text
        // never holds a bare "<", so only tags are touched.
        html.replace(QStringLiteral("<del>"), QStringLiteral("<s>"));
        html.replace(QStringLiteral("</del>"), QStringLiteral("</s>"));
        // The line feed after the block would show as a space at its end.
        while (html.endsWith(QLatin1Char('\n'))) {
            html.chop(1);
        }
        blocks.append(html);
    }
    return blocks;
}
