/*
 * Derives panel colours from a theme: one function takes the theme as an argument, the other reads
 * the current one at each call.
 */
#include "view/common/theme/surface_colors.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/util/color_util.h"

namespace {

constexpr double kDarkLift = 0.16;

// Moves a channel 16 % of its way to 255; the added 0.5 makes the cast round: 18 gives 55.92, so
// 56, and 255 stays 255.
int lift(int channel) {
    return static_cast<int>(channel + (255 - channel) * kDarkLift + 0.5);
}

}  // namespace

QColor raisedSurface(const AppTheme& theme) {
    const QColor surface = theme.scheme.surface;
    if (theme.brightness == Brightness::Light) {
        return surface;
    }
    return QColor(lift(surface.red()), lift(surface.green()), lift(surface.blue()));
}

QColor pageTint(TintShade light, TintShade dark) {
    const AppTheme theme = currentAppTheme();
    const TintShade& shade = theme.brightness == Brightness::Dark ? dark : light;
    QColor tint = adjustColorBrightness(theme.scaffoldBackground, shade.lightness);
    tint.setAlphaF(shade.opacity);
    return tint;
}
