#pragma once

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
