#pragma once
// Text from outside the program (a server's file names, prompts and banners, a transfer's
// failure) may hold characters that change how the rest is shown: a line feed splits a name
// over two lines, U+202E turns "report<U+202E>fdp.sh" into "reporths.pdf" on the screen, and
// an escape sequence printed to a terminal is obeyed by it. These are written out instead,
// so that each stays visible as what it is:
//
//   character                                      shown as
//   U+0009 tab, U+000A line feed, U+000D return    \t  \n  \r
//   other C0 controls U+0000..U+001F, DEL U+007F   <U+XXXX>
//   C1 controls U+0080..U+009F                     <U+XXXX>
//   bidirectional marks and embeddings:            <U+XXXX>
//     U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069
//   line and paragraph separators U+2028, U+2029   <U+XXXX>
//
// Everything else, a backslash included, stays as it is.

#include <QChar>
#include <QString>
#include <QStringView>

// True for every character the table above writes out.
bool isHiddenControl(QChar c);

QString visibleControls(QStringView text);
