#pragma once
// A theme in the terms of Qt's widgets: the palette that the Fusion style paints from, and
// a style sheet for the looks a palette cannot carry (scroll bars, text fields, buttons).
// Buttons that are text buttons carry the dynamic property "textButton" = true; a text
// field in error carries "error" = true.

#include "core/common/theme/app_theme.h"

#include <QPalette>
#include <QString>

QPalette themePalette(const AppTheme& theme);
QString themeStyleSheet(const AppTheme& theme);

// Hands the theme to the whole application: style, palette, style sheet and font family.
void applyAppTheme(const AppTheme& theme);
