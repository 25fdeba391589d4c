#pragma once
// The terminal works in code points (std::u32string), the rest of the program in QString.

#include <QString>

#include <string>

namespace vantle {
class Terminal;
}

std::u32string toTerminalText(const QString& text);
QString fromTerminalText(const std::u32string& text);

// Writes `text` as host output into the terminal.
void writeTerminal(vantle::Terminal& terminal, const QString& text);
