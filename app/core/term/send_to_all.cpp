/*
 * Feeds a text to terminals so that the shell runs it, choosing for each terminal how the closing
 * line end is sent.
 */
#include "core/term/send_to_all.h"

#include "common/console.h"
#include "core/term/term_state.h"
#include "core/term/terminal_text.h"

#include "vantle/terminal.h"

void pasteToRun(vantle::Terminal& terminal, const QString& text) {
    QString unixText = text;
    unixText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // For "ls", bracketed mode pastes "ls" and then types "\r"; otherwise "ls\n" is pasted in one
    // go. A text that already ends in a line end gets a second one.
    if (terminal.bracketedPasteMode()) {
        terminal.paste(toTerminalText(unixText));
        terminal.textInput(U"\r");
    } else {
        terminal.paste(toTerminalText(unixText + QLatin1Char('\n')));
    }
}

void sendToEveryTab(const TermState& state, const QString& text) {
    for (const auto* pane : {&state.leftTabs, &state.rightTabs}) {
        // A copy: a paste may reach code that opens or closes tabs.
        const auto entries = pane->entries();
        for (const auto& [id, tab] : entries) {
            pasteToRun(*tab->terminal, text);
            printLine(QStringLiteral("Key: ") + id + QStringLiteral(", Value: ") + tab->toString());
        }
    }
}
