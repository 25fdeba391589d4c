#pragma once
// Which lines of a terminal the highlight pass looks at. Output changes screen lines only
// and marks each line it changes (vantle/buffer_line.h), so between two runs on the same
// buffer the lines to recolour are the marked ones among the screen and the lines that
// scrolled up out of it since the last run; the rest of the scrollback has not changed
// and keeps the colours the last run left. Every line is looked at when the run is on
// another tab or buffer than the last, when the buffer was resized or cleared in between
// (Buffer::wholeChanges), and after forget() (the rules changed, or output went by
// without a pass). The cells then end as a pass over every line would leave them.

#include <QString>

#include <cstdint>
#include <optional>

namespace vantle {
class Terminal;
}
class HighlightRules;

class HighlightScan {
public:
    // Recolours the lines of the terminal's current buffer that need it and clears their
    // change marks. `tab` names the terminal (a tab id). True when a cell's colours changed.
    bool changeTextColorExp(const QString& tab, vantle::Terminal& terminal, HighlightRules& rules);
    // The next run looks at every line.
    void forget() { _last.reset(); }

private:
    struct Place {
        QString tab;
        bool alternate = false;
        int64_t wholeChanges = 0;
        // The screen's top line, counted from the first line the buffer ever held.
        int64_t screenTop = 0;
    };

    std::optional<Place> _last;
};
