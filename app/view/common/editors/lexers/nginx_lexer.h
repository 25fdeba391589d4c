#pragma once
// nginx configuration files: "#" comments, the directive that begins each statement as a
// keyword (a statement may go on over several lines up to its ";" or "{"), "$" variables,
// quoted strings, numbers with their size and time units ("10m", "1h", "80"), and the
// block braces and ";" as operators.

#include "view/common/editors/lexers/line_lexer.h"

class NginxLexer : public LineLexer {
    Q_OBJECT
public:
    using LineLexer::LineLexer;

    const char* language() const override { return "nginx"; }

protected:
    int styleLine(Line& line, int state) override;
};
