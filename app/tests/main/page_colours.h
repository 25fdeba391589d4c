#pragma once
// The page colour of the dark theme, as the screenshots of the real program show it.

#include <QColor>

inline const QColor kDarkPage(0x14, 0x17, 0x18);
