/*
 * Converts between QString's UTF-16 and the terminal's code points, so that a surrogate pair such
 * as U+1F600 becomes one element and back.
 */
#include "core/term/terminal_text.h"

#include "vantle/terminal.h"

#include <QList>

std::u32string toTerminalText(const QString& text) {
    const QList<uint> codePoints = text.toUcs4();
    return std::u32string(codePoints.begin(), codePoints.end());
}

QString fromTerminalText(const std::u32string& text) {
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

void writeTerminal(vantle::Terminal& terminal, const QString& text) {
    terminal.write(toTerminalText(text));
}
