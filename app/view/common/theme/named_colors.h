#pragma once
// The colours that stay the same in both themes: those of states (success, warning, danger,
// information and the muted grey) and the accent blue of the AI assistant's avatar.

#include <QColor>

namespace NamedColors {

inline const QColor green(0x4C, 0xAF, 0x50);
inline const QColor orange(0xFF, 0x98, 0x00);
inline const QColor red(0xF4, 0x43, 0x36);
inline const QColor blue(0x21, 0x96, 0xF3);
inline const QColor grey(0x9E, 0x9E, 0x9E);
inline const QColor blueAccent(0x44, 0x8A, 0xFF);

}  // namespace NamedColors
