#pragma once
// Text sent to the shells of tabs as if the user had pasted it and pressed Enter: the
// send-to-all box and the quick-command dialog use it.
//
// bash (5.1 and later) switches bracketed paste on and then inserts a bracketed text
// without running it, also when the text ends in a line end. So while a tab's terminal is
// in bracketed-paste mode, the text goes inside the markers and the line end follows the
// closing marker as a typed "\r"; otherwise text and line end go out as typed input. A
// tab whose connect has not wired its terminal yet sends nothing.

#include <QString>

class TermState;

namespace vantle {
class Terminal;
}

// Pastes `text`, every "\r\n" made "\n", and ends the line.
void pasteToRun(vantle::Terminal& terminal, const QString& text);

// pasteToRun into every tab of the left pane, then of the right, in tab order, each with
// the line "Key: <tab id>, Value: <the tab's text form>" on standard output.
void sendToEveryTab(const TermState& state, const QString& text);
