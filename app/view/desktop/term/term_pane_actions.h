#pragma once
// What a pane does to its tab on a shortcut and from its context menu alike: copy, paste,
// select the screen and ask the AI assistant, and the terminal font size as the setting
// holds it.

#include <QString>

class AiState;
class ConfigItem;
class TermModel;

// The text of the tab's selection, or "你好" when nothing is selected: what the assistant
// is asked.
QString assistantQuestion(const TermModel& tab);
// Sets the assistant's question, which opens its panel and sends it, and clears it again.
void askAssistant(AiState& ai, const QString& question);

// The selection's text on the clipboard; with nothing selected, the whole buffer,
// scrollback included.
void copyTermText(const TermModel& tab);
// The clipboard's text with "\r\n" made "\n", pasted into the terminal (bracketed while
// the host asks for it); nothing without text on the clipboard.
void pasteIntoTerm(TermModel& tab);
// Selects the live screen of the current buffer, never the scrollback, wherever the view
// is scrolled.
void selectTermScreen(TermModel& tab);

// The smallest size the font shortcuts store.
inline constexpr double kMinimumTermFontSize = 6;
// The size "term_font_size" holds, read as a number from its text; fails with
// std::runtime_error when it is none.
double termFontSize(const ConfigItem& item);
