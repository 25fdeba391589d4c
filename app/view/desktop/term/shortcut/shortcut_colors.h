#pragma once
// The look the shortcut help's controls share: 36-pixel boxes, blue while a modifier is on,
// near-black otherwise, with white bold labels.

#include <QColor>

inline constexpr int kShortcutControlSize = 36;
inline constexpr qreal kShortcutControlRadius = 6;
inline const QColor kShortcutOnColor(0x21, 0x96, 0xF3);
inline const QColor kShortcutOffColor(0x21, 0x21, 0x21);
