#pragma once
// The SAS statistics language: "/* */" block comments and "*" comment statements (up to
// their ";"), both over several lines; the language's keywords in any case; the name of a
// procedure after "proc" and a word called like a function as built-ins; quoted strings;
// numbers; "%" macro statements and "&" macro variables.

#include "view/common/editors/lexers/line_lexer.h"

class SasLexer : public LineLexer {
    Q_OBJECT
public:
    using LineLexer::LineLexer;

    const char* language() const override { return "SAS"; }

protected:
    int styleLine(Line& line, int state) override;
};
