#pragma once
// Colours of raised surfaces (dialogs, toasts, snack bars): the light theme's surface is
// white; the dark theme lifts its surface with white at 16 %, as dark themes show height.

#include "core/common/theme/app_theme.h"

QColor raisedSurface(const AppTheme& theme);

// A frosted panel's tint: the current theme's page background with its lightness scaled
// and at an opacity, each chosen per theme.
struct TintShade {
    double lightness;
    float opacity;
};
QColor pageTint(TintShade light, TintShade dark);
