#pragma once
// The highlight rules compiled for the pass over terminal lines: each rule's pattern as a
// regular expression (case-sensitive, "." not matching line ends, without Unicode
// properties, so "\d" is an ASCII digit) and its colour as the foreground word FFRRGGBB
// with the default background 0 (the cell words of vantle/cell.h).
//
// A rule whose pattern does not compile or whose colour does not parse is left out, with
// one entry on the uncaught-error route for each compile of the list; the others apply.
//
// recolour() writes the colours of every match into the cells of the match's characters,
// in rule order (a later rule wins where matches overlap): the positions of the line's
// text (UTF-16 units) map back to the cells they came from, so a character beyond the BMP
// counts once and a wide character colours both its cells. Only colour words 0 and 1 of
// cells below the line's length are written, and the line's change mark is left alone.

#include "core/model/records/highlight_model.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace vantle {
class BufferLine;
}

class HighlightRules {
public:
    struct Rule {
        QRegularExpression expression;
        uint32_t foreground;
        uint32_t background;
    };

    HighlightRules() = default;
    explicit HighlightRules(const QList<std::shared_ptr<HighlightModel>>& models);

    bool isEmpty() const { return _rules.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(_rules.size()); }

    // True when a cell's colours changed.
    bool recolour(vantle::BufferLine& line);

private:
    std::vector<Rule> _rules;
    // The line's text and, for each of its UTF-16 units, the column of its cell; kept
    // between lines so that a pass allocates nothing per line.
    QString _text;
    std::vector<int> _columns;
};
