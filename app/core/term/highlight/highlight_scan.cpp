/*
 * Recolours only the lines that can have changed since the last run, which _last describes;
 * another tab, the other buffer or a new wholeChanges value makes it visit every line.
 */
#include "core/term/highlight/highlight_scan.h"

#include "core/term/highlight/highlight_rules.h"

#include "vantle/terminal.h"

#include <algorithm>

bool HighlightScan::changeTextColorExp(const QString& tab, vantle::Terminal& terminal,
                                       HighlightRules& rules) {
    if (rules.isEmpty()) {
        return false;
    }
    vantle::Buffer& buffer = terminal.buffer();
    vantle::IndexedLineRing& lines = buffer.lines();
    const int64_t dropped = lines.droppedCount();
    // Adding the dropped lines gives the screen top a number that stays valid as old lines fall
    // out: with 100 lines of scrollback and 30 dropped since a run that stored 100, the scan
    // starts at 100 - 30 = 70.
    const Place now{tab, terminal.isUsingAltBuffer(), buffer.wholeChanges(),
                    buffer.scrollBack() + dropped};
    const bool whole = !_last || _last->tab != now.tab || _last->alternate != now.alternate ||
                       _last->wholeChanges != now.wholeChanges;
    int first = 0;
    if (!whole) {
        // The lines that were on the screen at the last run, wherever they are now, and
        // every line on it now.
        first = static_cast<int>(
            std::clamp<int64_t>(_last->screenTop - dropped, 0, buffer.scrollBack()));
    }
    bool changed = false;
    for (int index = first; index < lines.length(); ++index) {
        vantle::BufferLine& line = lines[index];
        if (whole || line.changed()) {
            line.clearChanged();
            changed |= rules.recolour(line);
        }
    }
    _last = now;
    return changed;
}
