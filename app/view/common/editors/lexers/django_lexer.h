#pragma once
// Django templates: the HTML of the page (tags, attributes, their quoted values, "<!-- -->"
// comments) with the template language inside it: "{# #}" comments and "{% comment %}"
// blocks, "{% %}" tags whose first word is a keyword, and "{{ }}" variables, both with
// their "|" filters as built-ins and quoted strings. Comments and tags may go on over
// several lines.

#include "view/common/editors/lexers/line_lexer.h"

class DjangoLexer : public LineLexer {
    Q_OBJECT
public:
    using LineLexer::LineLexer;

    const char* language() const override { return "Django"; }

protected:
    int styleLine(Line& line, int state) override;

private:
    // Styles the "{% %}" or "{{ }}" at `line.at`; true when it opens a comment block.
    bool _styleTemplate(Line& line);
};
