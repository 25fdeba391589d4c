/*
 * Colours HAML by first settling what kind of line it is from its indent and opening characters,
 * then styling the rest to suit. styleLine peels off comments, doctypes, filters and escaped text,
 * then the element with its attributes, and gives what remains to _styleRuby or _styleText. The
 * helpers share the line's position and continue where the previous one stopped. The one thing
 * carried to the next line is the indent of an open comment, since HAML nests by indentation.
 */
#include "view/common/editors/lexers/haml_lexer.h"

#include <algorithm>

namespace {

constexpr std::string_view kHamlRubyKeywords[] = {
    "and",    "begin",  "case", "class", "def",  "defined?", "do",    "else", "elsif", "end",
    "ensure", "false",  "for",  "if",    "in",   "module",   "next",  "nil",  "not",   "or",
    "rescue", "return", "self", "then",  "true", "unless",   "until", "when", "while", "yield"};

bool isHamlNameByte(char c) {
    return LineLexer::isWordByte(c) || c == '-';
}

// The end of a name (tag, class, id) starting at `from`.
qsizetype hamlNameEnd(const QByteArray& text, qsizetype from) {
    while (from < text.size() && isHamlNameByte(text.at(from))) {
        ++from;
    }
    return from;
}

// The bracket that closes the one at `from`, counting nested ones and skipping strings;
// the line's end when it is not closed on the line.
qsizetype hamlClosing(const QByteArray& text, qsizetype from) {
    // The byte at "from" must be "{" or "(", as _styleAttributes's caller checks. Only that kind
    // of bracket is counted: in "{a: "}", b: {c: 1}}" the quoted brace is skipped, depth goes 1,
    // 2, 1, 0, and the last brace is the match.
    const char open = text.at(from);
    const char close = open == '{' ? '}' : ')';
    int depth = 0;
    for (qsizetype at = from; at < text.size(); ++at) {
        const char c = text.at(at);
        if (c == '"' || c == '\'') {
            // One less than the string's end, because the loop's own increment steps onto the byte
            // after it.
            at = LineLexer::quotedEnd(text, at) - 1;
        } else if (c == open) {
            ++depth;
        } else if (c == close && --depth == 0) {
            return at + 1;
        }
    }
    return text.size();
}

}  // namespace

void HamlLexer::_styleRuby(Line& line, qsizetype end) {
    while (line.at < end) {
        const char byte = line.current();
        if (byte == '"' || byte == '\'') {
            // The end may be an attribute hash's closing bracket rather than the line's end, so
            // the runs here are clipped to it.
            line.styleTo(std::min(quotedEnd(line.text, line.at), end), String);
        } else if (byte == '#' && line.next() != '{') {
            line.styleTo(end, Comment);
        } else if ((byte == '@' || byte == ':') && isWordByte(line.next())) {
            line.styleTo(std::min(line.wordEnd(line.at + 1), end), Variable);
        } else if (byte >= '0' && byte <= '9') {
            line.styleTo(std::min(line.wordEnd(), end), Number);
        } else if (isWordByte(byte)) {
            qsizetype wordEnd = std::min(line.wordEnd(), end);
            // Ruby method names may end in "?", and "defined?" in the keyword table matches only
            // with it attached.
            if (wordEnd < end && line.text.at(wordEnd) == '?') {
                ++wordEnd;
            }
            const std::string_view word = line.view(line.at, wordEnd);
            // "key: value" in a hash.
            const bool key = wordEnd < end && line.text.at(wordEnd) == ':' &&
                             (wordEnd + 1 >= end || line.text.at(wordEnd + 1) != ':');
            // The key test comes before the keyword lookup, so "class:" in "{class: "nav"}" is
            // Attribute, colon included. In "Foo::Bar" the second colon rules a key out.
            line.styleTo(key ? wordEnd + 1 : wordEnd, key                                ? Attribute
                                                      : isOneOf(word, kHamlRubyKeywords) ? Keyword
                                                                                         : Default);
        } else {
            line.styleTo(line.at + 1, byte == ' ' || byte == '\t' ? Default : Operator);
        }
    }
}

void HamlLexer::_styleText(Line& line) {
    while (!line.atEnd()) {
        const qsizetype open = line.text.indexOf("#{", line.at);
        if (open < 0) {
            line.styleRest(Default);
            return;
        }
        // Does nothing when the interpolation starts right at line.at, since styleTo ignores an
        // empty range.
        line.styleTo(open, Default);
        const qsizetype close = line.text.indexOf('}', open);
        // An interpolation not closed on the line runs to its end.
        line.styleTo(close < 0 ? line.text.size() : close + 1, Variable);
    }
}

void HamlLexer::_styleAttributes(Line& line) {
    const qsizetype end = hamlClosing(line.text, line.at);
    if (line.current() == '{') {
        // The range includes both braces, which _styleRuby styles as operators.
        _styleRuby(line, end);
        return;
    }
    // (name="value" other=@ruby)
    line.styleTo(line.at + 1, Operator);
    while (line.at < end) {
        const char byte = line.current();
        if (byte == '"' || byte == '\'') {
            line.styleTo(std::min(quotedEnd(line.text, line.at), end), String);
        } else if (isHamlNameByte(byte)) {
            line.styleTo(std::min(hamlNameEnd(line.text, line.at), end), Attribute);
        } else if (byte == '@') {
            line.styleTo(std::min(line.wordEnd(line.at + 1), end), Variable);
        } else {
            line.styleTo(line.at + 1, byte == ' ' ? Default : Operator);
        }
    }
}

int HamlLexer::styleLine(Line& line, int state) {
    const qsizetype indent = line.blanksEnd();
    // state: 0, or one more than the indent of the comment whose block this may be in.
    if (state > 0) {
        // Blank lines stay in the comment whatever their indent. A comment indented by 2 gives
        // state 3, so a line indented by 4 is still inside it, while one indented by 2 ends it and
        // is styled afresh.
        if (indent == line.text.size() || indent > state - 1) {
            line.styleRest(Comment);
            return state;
        }
        state = 0;
    }
    line.styleTo(indent, Default);
    if (line.startsWith("-#") || line.startsWith("/")) {
        line.styleRest(Comment);
        // The added one keeps a comment at column 0 (state 1) apart from no comment at all (state
        // 0).
        return int(indent) + 1;
    }
    if (line.startsWith("!!!")) {
        line.styleRest(Meta);
        return 0;
    }
    if (line.current() == ':' && isWordByte(line.next())) {
        line.styleRest(Meta);
        return 0;
    }
    // The backslash makes the next character literal, so "\%p" is text and must return before the
    // element loop sees it.
    if (line.current() == '\\') {
        line.styleTo(line.at + 1, Operator);
        line.styleRest(Default);
        return 0;
    }
    bool element = false;
    // Goes round once per part: "%ul.nav#main" gives "%ul" as Tag, ".nav" as Attribute and "#main"
    // as Meta. A leading "#{" fails the name test and is left to _styleText.
    while ((line.current() == '%' || line.current() == '.' || line.current() == '#') &&
           isHamlNameByte(line.next())) {
        const char sign = line.current();
        line.styleTo(hamlNameEnd(line.text, line.at + 1), sign == '%'   ? Tag
                                                          : sign == '.' ? Attribute
                                                                        : Meta);
        element = true;
    }
    // Without an element before it, a line that begins with a bracket is ordinary text.
    if (element) {
        while (line.current() == '{' || line.current() == '(') {
            _styleAttributes(line);
        }
        while (line.current() == '/' || line.current() == '<' || line.current() == '>') {
            line.styleTo(line.at + 1, Operator);
        }
    }
    // No blanks are skipped first, so in "%p= @name" the "=" starts Ruby, while in "%p = x" the
    // blank makes the rest text.
    for (std::string_view sign : {"!=", "&=", "=", "~", "-"}) {
        if (line.startsWith(sign)) {
            line.styleTo(line.at + qsizetype(sign.size()), Operator);
            _styleRuby(line, line.text.size());
            return 0;
        }
    }
    _styleText(line);
    return 0;
}
