#pragma once
// The colours of a terminal view. The sixteen ANSI colours are entries 0-15 of the
// 256-colour palette (PaletteBuilder); the three search-hit colours travel with the theme
// for the workspace's search and play no part in painting cells.

#include <QColor>

namespace vantle {

struct TerminalTheme {
    QColor cursor;
    // The overlay over selected cells; translucent, so the text stays readable.
    QColor selection;
    // Text with the default foreground, and the background of an inverse cell whose
    // foreground is the default.
    QColor foreground;
    // The glyph colour of an inverse cell whose background is the default, the background
    // of composing text and the view's own fill.
    QColor background;
    QColor black;
    QColor red;
    QColor green;
    QColor yellow;
    QColor blue;
    QColor magenta;
    QColor cyan;
    QColor white;
    QColor brightBlack;
    QColor brightRed;
    QColor brightGreen;
    QColor brightYellow;
    QColor brightBlue;
    QColor brightMagenta;
    QColor brightCyan;
    QColor brightWhite;
    QColor searchHitBackground;
    QColor searchHitBackgroundCurrent;
    QColor searchHitForeground;

    friend bool operator==(const TerminalTheme&, const TerminalTheme&) = default;
};

}  // namespace vantle
