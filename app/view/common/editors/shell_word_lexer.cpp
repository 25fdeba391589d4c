/*
 * Styles shell text for a Scintilla editor in one left-to-right pass, with a table of words that
 * takes precedence over the built-in shell keywords. Scintilla calls styleText with a range; the
 * range is widened back to a line start and cut into runs, and each run gets one style number.
 * Plain words go through _styleOfWord, which maps a table entry to FirstWord plus its index.
 * applyWordStyles and description use that same numbering, so the order of the table ties the
 * three together.
 */
#include "view/common/editors/shell_word_lexer.h"

#include "view/common/editors/lexers/line_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 22> kShellKeywords = {
    "if",    "then",     "else",  "elif",   "fi",   "for",      "while",  "until",
    "do",    "done",     "case",  "esac",   "in",   "function", "select", "return",
    "break", "continue", "local", "export", "time", "coproc"};

bool isOperatorByte(char byte) {
    return std::string_view("|&;<>()!=").find(byte) != std::string_view::npos;
}

// An empty word is not a number, hence the check after the loop.
bool allDigits(const QByteArray& word) {
    for (char byte : word) {
        if (byte < '0' || byte > '9') {
            return false;
        }
    }
    return !word.isEmpty();
}

// The end of a parameter expansion that starts at `from` (its "$").
qsizetype expansionEnd(const QByteArray& text, qsizetype from) {
    // The result is at least one past the "$", so the styling loop moves on even for a lone "$".
    // An unclosed "${" runs to the end of the text.
    qsizetype at = from + 1;
    if (at < text.size() && text.at(at) == '{') {
        const qsizetype close = text.indexOf('}', at);
        return close < 0 ? text.size() : close + 1;
    }
    // These parameters are one character long: "$10" ends after "$1", and the "0" is not part of
    // the expansion.
    if (at < text.size() &&
        std::string_view("?$!#@*-0123456789").find(text.at(at)) != std::string_view::npos) {
        return at + 1;
    }
    while (at < text.size() && LineLexer::isWordByte(text.at(at))) {
        ++at;
    }
    return at;
}

}  // namespace

ShellWordLexer::ShellWordLexer(QList<CodeEditorWords> words, QObject* parent)
    : QsciLexerCustom(parent), _words(std::move(words)) {}

QString ShellWordLexer::description(int style) const {
    switch (style) {
        case Default:
            return QStringLiteral("Default");
        case Comment:
            return QStringLiteral("Comment");
        case Keyword:
            return QStringLiteral("Keyword");
        case DoubleQuotedString:
            return QStringLiteral("Double-quoted string");
        case SingleQuotedString:
            return QStringLiteral("Single-quoted string");
        case Number:
            return QStringLiteral("Number");
        case ParameterExpansion:
            return QStringLiteral("Parameter expansion");
        case Operator:
            return QStringLiteral("Operator");
        default:
            break;
    }
    // With two table entries FirstWord is 8, so styles 8 and 9 are described as tables 1 and 2,
    // and style 10 gets the empty string that marks an unused style.
    return style >= FirstWord && style < FirstWord + _words.size()
               ? QStringLiteral("Word table %1").arg(style - FirstWord + 1)
               : QString();
}

void ShellWordLexer::applyWordStyles(const QFont& font) {
    for (int i = 0; i < _words.size(); ++i) {
        QFont wordFont = font;
        wordFont.setBold(_words[i].bold);
        wordFont.setItalic(_words[i].italic);
        setColor(_words[i].color, FirstWord + i);
        setFont(wordFont, FirstWord + i);
    }
}

// The table is searched before the keywords, so an entry holding "if" beats the Keyword style, and
// the earlier of two entries with the same word wins. Otherwise "42" is a Number and "4a" is
// Default.
int ShellWordLexer::_styleOfWord(const QByteArray& word) const {
    for (int i = 0; i < _words.size(); ++i) {
        if (_words[i].words.contains(QString::fromUtf8(word))) {
            return FirstWord + i;
        }
    }
    for (std::string_view keyword : kShellKeywords) {
        if (std::string_view(word.constData(), word.size()) == keyword) {
            return Keyword;
        }
    }
    return allDigits(word) ? Number : Default;
}

void ShellWordLexer::styleText(int start, int end) {
    QsciScintilla* view = editor();
    if (view == nullptr) {
        return;
    }
    // From the start of the first line touched: nothing of this lexer spans lines but a
    // quoted string, which is then styled up to its line's end.
    const int line = static_cast<int>(
        view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<long>(start)));
    const int from = static_cast<int>(
        view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<long>(line)));
    // The bytes come with a terminating NUL, which must not be styled as text.
    const QByteArray text = view->bytes(from, end).chopped(1);
    startStyling(from);
    qsizetype at = 0;
    // Styles from the current position up to `to` and advances there, so the runs join without
    // gaps, as setStyling continues where the last call stopped.
    const auto styleTo = [&](qsizetype to, int style) {
        setStyling(static_cast<int>(to - at), style);
        at = to;
    };
    while (at < text.size()) {
        const char byte = text.at(at);
        const bool wordStart = at == 0 || !LineLexer::isWordByte(text.at(at - 1));
        // A "#" opens a comment only at the start or after a blank: "echo #x" has one, "a#b" does
        // not.
        if (byte == '#' && (at == 0 || text.at(at - 1) == ' ' || text.at(at - 1) == '\t' ||
                            text.at(at - 1) == '\n')) {
            const qsizetype lineEnd = text.indexOf('\n', at);
            styleTo(lineEnd < 0 ? text.size() : lineEnd, Comment);
        } else if (byte == '"' || byte == '\'') {
            styleTo(LineLexer::quotedEnd(text, at, text.at(at) == '"'),
                    byte == '"' ? DoubleQuotedString : SingleQuotedString);
        } else if (byte == '$') {
            // After "$1" in "$1ab", the "a" follows a word byte, so "a" and "b" are not looked up
            // as a word but fall to Default.
            styleTo(expansionEnd(text, at), ParameterExpansion);
        } else if (LineLexer::isWordByte(byte) && wordStart) {
            qsizetype wordEnd = at;
            while (wordEnd < text.size() && LineLexer::isWordByte(text.at(wordEnd))) {
                ++wordEnd;
            }
            styleTo(wordEnd, _styleOfWord(text.mid(at, wordEnd - at)));
        } else if (isOperatorByte(byte)) {
            styleTo(at + 1, Operator);
        } else {
            styleTo(at + 1, Default);
        }
    }
}
