#pragma once
// The colours of states that stay the same in both themes: success, warning, danger,
// information and the muted grey.

#include <QColor>

namespace NamedColors {

inline const QColor green(0x4C, 0xAF, 0x50);
inline const QColor orange(0xFF, 0x98, 0x00);
inline const QColor red(0xF4, 0x43, 0x36);
inline const QColor blue(0x21, 0x96, 0xF3);
inline const QColor grey(0x9E, 0x9E, 0x9E);

}  // namespace NamedColors
