#pragma once
// HAML templates, line by line: "%tag" names as tags with their ".class" and "#id"
// (a line may begin with those alone), attribute hashes "{ }" and lists "( )", the Ruby
// after "-", "=" and "!=" (its keywords, strings, numbers, "@" variables and symbols),
// "#{}" interpolations in the text, "!!!" doctypes and ":filter" lines, and the "/" and
// "-#" comments, which take in every more deeply indented line after them.

#include "view/common/editors/lexers/line_lexer.h"

class HamlLexer : public LineLexer {
    Q_OBJECT
public:
    using LineLexer::LineLexer;

    const char* language() const override { return "HAML"; }

protected:
    int styleLine(Line& line, int state) override;

private:
    // Ruby from `line.at` up to `end`.
    void _styleRuby(Line& line, qsizetype end);
    // Text with "#{}" interpolations, to the line's end.
    void _styleText(Line& line);
    // The element's attributes: a hash up to its "}" or a list up to its ")".
    void _styleAttributes(Line& line);
};
