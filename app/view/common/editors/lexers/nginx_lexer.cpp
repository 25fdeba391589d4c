/*
 * Colours nginx configuration by tracking one fact, whether the next word begins a statement. Such
 * a word is the directive and becomes Keyword; later words are arguments, styled as Number or
 * Default. A ";" or a brace starts a new statement, and the fact is handed on at the line's end,
 * so in "server_name a.com" continued by "b.com;" the second name is still an argument.
 */
#include "view/common/editors/lexers/nginx_lexer.h"

#include <algorithm>

namespace {

// What the next line starts in: a new statement, or the arguments of one begun before.
enum NginxState { kNginxStatement = 0, kNginxArguments = 1 };

// Digits, then at most a unit: 80, 10m, 1.5s, 30d, 127.0.0.1.
bool isNginxNumber(std::string_view word) {
    size_t digits = 0;
    while (digits < word.size() &&
           ((word[digits] >= '0' && word[digits] <= '9') || (digits > 0 && word[digits] == '.'))) {
        ++digits;
    }
    return digits > 0 && word.size() - digits <= 2 &&
           std::all_of(word.begin() + long(digits), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

int NginxLexer::styleLine(Line& line, int state) {
    bool statementStart = state == kNginxStatement;
    while (!line.atEnd()) {
        const char byte = line.current();
        if (byte == ' ' || byte == '\t') {
            line.styleTo(line.blanksEnd(), Default);
        } else if (byte == '#') {
            // statementStart is left as it was, so a statement may go on after a comment.
            line.styleRest(Comment);
        } else if (byte == '"' || byte == '\'') {
            line.styleTo(quotedEnd(line.text, line.at), String);
            statementStart = false;
        } else if (byte == '$') {
            qsizetype end = line.wordEnd(line.at + 1);
            // In "${name}" the word scan stops at the brace, so the end is taken from the closing
            // brace instead.
            if (line.next() == '{') {
                const qsizetype close = line.text.indexOf('}', line.at);
                end = close < 0 ? line.text.size() : close + 1;
            }
            line.styleTo(std::max(end, line.at + 1), Variable);
            statementStart = false;
        } else if (byte == ';' || byte == '{' || byte == '}') {
            line.styleTo(line.at + 1, Operator);
            statementStart = true;
        } else {
            // A word runs to the next blank, quote or statement end: paths and addresses
            // ("/var/log/x.log", "127.0.0.1:80") are one argument.
            qsizetype end = line.at;
            while (end < line.text.size() &&
                   std::string_view(" \t;{}\"'#$").find(line.text.at(end)) ==
                       std::string_view::npos) {
                ++end;
            }
            end = std::max(end, line.at + 1);
            const std::string_view word = line.view(line.at, end);
            // The directive test comes first, so even a number at the start of a statement is
            // Keyword.
            line.styleTo(end, statementStart ? Keyword : isNginxNumber(word) ? Number : Default);
            statementStart = false;
        }
    }
    return statementStart ? kNginxStatement : kNginxArguments;
}
