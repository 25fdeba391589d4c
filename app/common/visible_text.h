#pragma once
// Text from outside (a file name a server offers or lists, a line it prints) shown to the
// user or used as a local name: control characters and bidirectional formatting marks are
// shown as what they are, or dropped, and never obeyed. A control shown as text cannot
// move the cursor or end a line, and a right-to-left override cannot make "txt.exe" read
// as "exe.txt".

#include <QString>
#include <QStringView>

// C0 controls, DEL and the C1 controls (U+0080..U+009F).
bool isControlCharacter(char32_t codePoint);
// The marks that change the order in which text is shown: LRM, RLM, ALM, the embeddings and
// overrides U+202A..U+202E and the isolates U+2066..U+2069.
bool isBidiMark(char32_t codePoint);

// The text with each control shown as "\xNN" (its code, two hex digits; a C1 control by its
// code point, "\x9B") and each bidi mark as "<U+202E>"; everything else as it is.
QString visibleText(QStringView text);

// The text without its controls and bidi marks.
QString withoutControls(QStringView text);
