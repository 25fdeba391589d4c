/*
 * Colours Django templates by repeatedly taking the piece at line.at, styling it and moving on
 * until the line is used up. styleLine handles the page's HTML and passes "{% %}" and "{{ }}" to
 * _styleTemplate, whose result says whether a comment block has begun. A DjangoState value carries
 * an open comment or an open HTML tag over to the next line. Template markers are tested before
 * the HTML ones, so they are found inside a tag as well, though not inside its quoted values.
 */
#include "view/common/editors/lexers/django_lexer.h"

#include <algorithm>

namespace {

// What the next line starts in.
enum DjangoState {
    kDjangoText = 0,
    kDjangoHtmlComment = 1,
    kDjangoInTag = 2,
    kDjangoCommentBlock = 3,
};

// The end of the text from `from` up to and past `closer`, or the line's end.
qsizetype djangoPast(const QByteArray& text, qsizetype from, const char* closer) {
    const qsizetype close = text.indexOf(closer, from);
    return close < 0 ? text.size() : close + qsizetype(qstrlen(closer));
}

// The "/" admits "</div>" and the "!" admits "<!DOCTYPE", while the "<" in "a < b" is followed by
// a blank and stays plain text.
bool isDjangoTagStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!';
}

}  // namespace

bool DjangoLexer::_styleTemplate(Line& line) {
    const bool block = line.startsWith("{%");
    const char* closer = block ? "%}" : "}}";
    const qsizetype close = line.text.indexOf(closer, line.at + 2);
    // With no closer on the line, inner is the line's end, and the last styleTo below then has
    // nothing left to style.
    const qsizetype inner = close < 0 ? line.text.size() : close;
    line.styleTo(line.at + 2, Meta);
    // Stays set until a word has been styled: in "{% if x|length %}", "if" is Keyword, "x" Default
    // and "length" BuiltIn. In "{{ x }}" it starts out false, so "x" is Variable.
    bool first = block;
    bool filter = false;
    while (line.at < inner) {
        const char byte = line.current();
        if (byte == '"' || byte == '\'') {
            // Held to inner so that a quote left open cannot swallow the closing marker.
            line.styleTo(std::min(quotedEnd(line.text, line.at), inner), String);
        } else if (byte == '|') {
            line.styleTo(line.at + 1, Operator);
            filter = true;
        } else if (byte >= '0' && byte <= '9') {
            line.styleTo(std::min(line.wordEnd(), inner), Number);
        } else if (isWordByte(byte)) {
            const qsizetype end = std::min(line.wordEnd(), inner);
            const std::string_view word = line.view(line.at, end);
            if (first && word == "comment") {
                // Takes the rest of the opening tag too; returning true makes styleLine treat what
                // follows, on this line or later ones, as the block's body.
                line.styleTo(djangoPast(line.text, line.at, closer), Comment);
                return true;
            }
            line.styleTo(end, first ? Keyword : filter ? BuiltIn : block ? Default : Variable);
            first = false;
            filter = false;
        } else {
            line.styleTo(line.at + 1, byte == ' ' || byte == '\t' ? Default : Operator);
        }
    }
    line.styleTo(inner + 2, Meta);
    return false;
}

int DjangoLexer::styleLine(Line& line, int state) {
    while (!line.atEnd()) {
        if (state == kDjangoHtmlComment || state == kDjangoCommentBlock) {
            const qsizetype close = state == kDjangoHtmlComment
                                        ? line.text.indexOf("-->", line.at)
                                        : line.text.indexOf("endcomment", line.at);
            if (close < 0) {
                line.styleRest(Comment);
                break;
            }
            // For a comment block the search for "%}" starts at "endcomment", so the whole closing
            // tag is Comment and scanning resumes after it.
            line.styleTo(djangoPast(line.text, close, state == kDjangoHtmlComment ? "-->" : "%}"),
                         Comment);
            state = kDjangoText;
            continue;
        }
        if (line.startsWith("{#")) {
            line.styleTo(djangoPast(line.text, line.at, "#}"), Comment);
        } else if (line.startsWith("{%") || line.startsWith("{{")) {
            // A false result leaves state alone: in "<a {% if x %} href>" the scan is still in the
            // tag, and "href" becomes Attribute.
            if (_styleTemplate(line)) {
                state = kDjangoCommentBlock;
            }
        } else if (state == kDjangoInTag) {
            const char byte = line.current();
            if (byte == '>' || line.startsWith("/>")) {
                line.styleTo(line.at + (byte == '>' ? 1 : 2), Tag);
                state = kDjangoText;
            } else if (byte == '"' || byte == '\'') {
                // HTML has no backslash escapes, so a value ending in a backslash still closes at
                // its quote.
                line.styleTo(quotedEnd(line.text, line.at, false), String);
            } else if (isWordByte(byte)) {
                qsizetype end = line.at;
                while (end < line.text.size() &&
                       (isWordByte(line.text.at(end)) || line.text.at(end) == '-' ||
                        line.text.at(end) == ':')) {
                    ++end;
                }
                line.styleTo(end, Attribute);
            } else {
                line.styleTo(line.at + 1, byte == '=' ? Operator : Default);
            }
        } else if (line.startsWith("<!--")) {
            // Has to be tested before the tag branch, since isDjangoTagStart accepts "!" as well.
            state = kDjangoHtmlComment;
            line.styleTo(line.at + 4, Comment);
        } else if (line.current() == '<' && isDjangoTagStart(line.next())) {
            // Starts past "<" and the byte just tested, so "</div>" gives "</div" here and leaves
            // ">" to the in-tag branch.
            qsizetype end = line.at + 2;
            while (end < line.text.size() &&
                   (isWordByte(line.text.at(end)) || line.text.at(end) == '-')) {
                ++end;
            }
            line.styleTo(end, Tag);
            state = kDjangoInTag;
        } else {
            // Plain text up to the next thing that could begin markup.
            qsizetype end = line.at + 1;
            // The run already holds one byte, so a "{" or "<" that no branch above claimed is
            // consumed as text and the loop cannot stall.
            while (end < line.text.size() && line.text.at(end) != '<' && line.text.at(end) != '{') {
                ++end;
            }
            line.styleTo(end, Default);
        }
    }
    return state;
}
