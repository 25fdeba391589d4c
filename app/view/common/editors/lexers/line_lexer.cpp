/*
 * Drives the line-by-line highlighters: styleText turns the range the editor asks for into whole
 * lines, runs the subclass's styleLine on them in order and stores the resulting states in
 * Scintilla. A Line tracks how far its text has been styled and sends the styles on through the
 * lexer. Styling is sequential, so the bytes of the range must be covered once and in order, line
 * ends included.
 */
#include "view/common/editors/lexers/line_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

LineLexer::LineLexer(QObject* parent) : QsciLexerCustom(parent) {}

// The names are looked up by text and differ from the enumerators in places: Meta is
// "Preprocessor" and BuiltIn is "Built-in functions". An empty result tells QScintilla that a
// style number is not in use.
QString LineLexer::description(int style) const {
    switch (style) {
        case Default:
            return QStringLiteral("Default");
        case Comment:
            return QStringLiteral("Comment");
        case Keyword:
            return QStringLiteral("Keyword");
        case String:
            return QStringLiteral("String");
        case Number:
            return QStringLiteral("Number");
        case Variable:
            return QStringLiteral("Variable");
        case Tag:
            return QStringLiteral("Tag");
        case Attribute:
            return QStringLiteral("Attribute");
        case Meta:
            return QStringLiteral("Preprocessor");
        case BuiltIn:
            return QStringLiteral("Built-in functions");
        case Operator:
            return QStringLiteral("Operator");
        default:
            break;
    }
    return {};
}

bool LineLexer::isWordByte(char byte) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the comparison without
    // this cast.
    const auto c = static_cast<unsigned char>(byte);
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '_';
}

// The result is past "from" even for a lone quote. For "a\"b" in its quotes it is 6 with escapes,
// but 4 without, where the second quote already closes.
qsizetype LineLexer::quotedEnd(const QByteArray& text, qsizetype from, bool escapes) {
    const char quote = text.at(from);
    qsizetype at = from + 1;
    while (at < text.size()) {
        if (escapes && text.at(at) == '\\' && at + 1 < text.size()) {
            at += 2;
            continue;
        }
        if (text.at(at++) == quote) {
            break;
        }
    }
    return at;
}

bool LineLexer::sameWord(std::string_view a, std::string_view b, bool anyCase) {
    if (!anyCase) {
        return a == b;
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // Sizes are compared first because this form of std::equal would otherwise read past the end
    // of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool LineLexer::Line::startsWith(std::string_view prefix) const {
    // The length check has to come first, as view does no bounds checking.
    return text.size() - at >= qsizetype(prefix.size()) &&
           view(at, at + qsizetype(prefix.size())) == prefix;
}

qsizetype LineLexer::Line::wordEnd(qsizetype from) const {
    qsizetype end = from;
    while (end < text.size() && isWordByte(text.at(end))) {
        ++end;
    }
    return end;
}

qsizetype LineLexer::Line::blanksEnd() const {
    qsizetype end = at;
    while (end < text.size() && (text.at(end) == ' ' || text.at(end) == '\t')) {
        ++end;
    }
    return end;
}

void LineLexer::Line::styleTo(qsizetype end, int style) {
    // Callers may pass an end beyond the line. An end at or before "at" changes nothing, so a
    // scanning loop must pass a larger one on each round or it will not finish.
    end = std::min(end, text.size());
    if (end > at) {
        _lexer.setStyling(static_cast<int>(end - at), style);
        at = end;
    }
}

void LineLexer::styleText(int start, int end) {
    QsciScintilla* view = editor();
    if (view == nullptr || end <= start) {
        return;
    }
    long line = view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(start));
    // Goes back to the start of the line, because states are kept per line and styleLine needs the
    // line from its first byte.
    const long from = view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // QScintilla's bytes() returns the range with a closing NUL, which must not be styled as text.
    const QByteArray text = view->bytes(int(from), end).chopped(1);
    int state =
        line > 0 ? int(view->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1)) : 0;
    startStyling(int(from));
    qsizetype lineStart = 0;
    while (lineStart < text.size()) {
        const qsizetype feed = text.indexOf('\n', lineStart);
        const qsizetype lineEnd = feed < 0 ? text.size() : feed + 1;
        qsizetype contentEnd = feed < 0 ? text.size() : feed;
        if (contentEnd > lineStart && text.at(contentEnd - 1) == '\r') {
            --contentEnd;
        }
        Line scan(*this, text.mid(lineStart, contentEnd - lineStart));
        state = styleLine(scan, state);
        scan.styleRest(Default);
        // The line end is styled apart from the content: two bytes for "\r\n", one for "\n", none
        // for a last line without a feed.
        setStyling(int(lineEnd - contentEnd), Default);
        view->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, long(state));
        ++line;
        lineStart = lineEnd;
    }
}
