#pragma once
// The application's two themes, light and dark, in the font family "Alibaba", and the one
// the theme setting selects.

#include "core/common/theme/app_theme.h"

inline const QString kDefaultFontFamily = QStringLiteral("Alibaba");

class CustomAppTheme {
public:
    // Each call builds a new theme with the font family "Alibaba".
    static AppTheme lightTheme();
    static AppTheme darkTheme();
};

// The theme that mainThemeModel selects.
AppTheme currentAppTheme();
