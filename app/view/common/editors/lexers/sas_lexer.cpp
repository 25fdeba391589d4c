/*
 * Colours SAS by following whether the scan is inside a statement, since that decides if "*"
 * multiplies or opens a comment running to the next ";". styleLine first finishes a comment
 * carried over from the line above, then styles the rest piece by piece; nearly anything but
 * blanks and comments puts it inside a statement, and ";" takes it out. The returned bits let the
 * next line resume in the same place.
 */
#include "view/common/editors/lexers/sas_lexer.h"

namespace {

// What the next line starts in, as bits: inside a statement (so "*" multiplies), inside
// a block comment, inside a "*" comment statement.
constexpr int kSasInStatement = 1;
// May be combined with kSasInStatement, because a block comment can sit in the middle of a
// statement that resumes after it.
constexpr int kSasBlockComment = 2;
// Returned without the statement bit, as such a comment begins only between statements.
constexpr int kSasStarComment = 4;

constexpr std::string_view kSasKeywords[] = {
    "abort",     "and",    "array",    "as",        "attrib", "by",       "call",       "cards",
    "class",     "create", "data",     "datalines", "delete", "desc",     "descending", "do",
    "drop",      "else",   "end",      "eq",        "file",   "filename", "footnote",   "format",
    "from",      "ge",     "goto",     "group",     "gt",     "having",   "id",         "if",
    "in",        "infile", "informat", "input",     "into",   "join",     "keep",       "label",
    "le",        "leave",  "length",   "libname",   "link",   "lt",       "merge",      "model",
    "ne",        "not",    "ods",      "of",        "on",     "options",  "or",         "order",
    "otherwise", "output", "proc",     "put",       "quit",   "rename",   "retain",     "return",
    "run",       "select", "set",      "stop",      "table",  "tables",   "then",       "title",
    "to",        "until",  "update",   "var",       "weight", "when",     "where",      "while"};

bool isSasDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int SasLexer::styleLine(Line& line, int state) {
    bool inStatement = (state & kSasInStatement) != 0;
    // Local to the line: a procedure name is recognised only on the same line as its "proc".
    bool procedureNext = false;
    if ((state & kSasBlockComment) != 0) {
        const qsizetype close = line.text.indexOf("*/");
        line.styleTo(close < 0 ? line.text.size() : close + 2, Comment);
        if (close < 0) {
            // Returned unchanged, so the statement bit survives however many lines the comment
            // spans.
            return state;
        }
    } else if ((state & kSasStarComment) != 0) {
        const qsizetype close = line.text.indexOf(';');
        line.styleTo(close < 0 ? line.text.size() : close + 1, Comment);
        if (close < 0) {
            return state;
        }
        // The ";" that ends the comment also ends the statement, so another "*" comment may follow
        // at once.
        inStatement = false;
    }
    while (!line.atEnd()) {
        const char byte = line.current();
        if (byte == ' ' || byte == '\t') {
            line.styleTo(line.blanksEnd(), Default);
        } else if (line.startsWith("/*")) {
            const qsizetype close = line.text.indexOf("*/", line.at + 2);
            if (close < 0) {
                line.styleRest(Comment);
                return kSasBlockComment | (inStatement ? kSasInStatement : 0);
            }
            line.styleTo(close + 2, Comment);
        } else if (byte == '*' && !inStatement) {
            const qsizetype close = line.text.indexOf(';', line.at);
            if (close < 0) {
                line.styleRest(Comment);
                return kSasStarComment;
            }
            line.styleTo(close + 1, Comment);
        } else if (byte == '\'' || byte == '"') {
            // SAS doubles a quote to escape it; a backslash is an ordinary character.
            qsizetype end = quotedEnd(line.text, line.at, false);
            // In 'it''s' the first pass ends at 4, where another quote follows, and the second
            // ends at 7, making one string.
            while (end < line.text.size() && line.text.at(end) == byte) {
                end = quotedEnd(line.text, end, false);
            }
            line.styleTo(end, String);
            inStatement = true;
        } else if (byte == ';') {
            line.styleTo(line.at + 1, Operator);
            inStatement = false;
        } else if ((byte == '%' || byte == '&') && isWordByte(line.next())) {
            qsizetype end = line.wordEnd(line.at + 1);
            // "&name." ends a macro variable's name with its dot.
            if (byte == '&' && end < line.text.size() && line.text.at(end) == '.') {
                ++end;
            }
            line.styleTo(end, byte == '%' ? Meta : Variable);
            // A macro call or variable counts as the start of a statement, so a "*" after it is an
            // operator.
            inStatement = true;
        } else if (isSasDigit(byte) || (byte == '.' && isSasDigit(line.next()))) {
            qsizetype end = line.at + 1;
            while (end < line.text.size() &&
                   (isSasDigit(line.text.at(end)) || line.text.at(end) == '.' ||
                    line.text.at(end) == 'e' || line.text.at(end) == 'E')) {
                ++end;
            }
            line.styleTo(end, Number);
            inStatement = true;
        } else if (isWordByte(byte)) {
            const qsizetype end = line.wordEnd();
            const std::string_view word = line.view(line.at, end);
            int style = Default;
            // Comes before the keyword lookup: in "proc format" the second word is in kSasKeywords
            // but is styled as the procedure's name.
            if (procedureNext) {
                style = BuiltIn;
            } else if (isOneOf(word, kSasKeywords, true)) {
                // The bracket must touch the word: "sum(x)" is styled as a function, "sum (x)" is
                // not. A listed keyword stays Keyword even with a bracket after it.
                style = Keyword;
            } else if (end < line.text.size() && line.text.at(end) == '(') {
                style = BuiltIn;
            }
            // Set again for each word, so only the word after "proc" is affected; blanks between
            // the two leave it alone.
            procedureNext = sameWord(word, "proc", true);
            line.styleTo(end, style);
            inStatement = true;
        } else {
            line.styleTo(line.at + 1, Operator);
            inStatement = true;
        }
    }
    return inStatement ? kSasInStatement : 0;
}
