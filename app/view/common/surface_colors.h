#pragma once
// Colours of raised surfaces (dialogs, toasts, snack bars): the light theme's surface is
// white; the dark theme lifts its surface with white at 16 %, as dark themes show height.

#include "core/common/theme/app_theme.h"

QColor raisedSurface(const AppTheme& theme);
