#include "view/desktop/ui_font_choice.h"

#include "core/common/theme/custom_app_theme.h"

#include <stdexcept>

QString uiFontFamilyOf(const ConfigItem& fontFamily) {
    const std::optional<int64_t> choice = fontFamily.intValue();
    const ConfigOptions options = fontFamily.options.value_or(ConfigOptions());
    if (!choice || *choice < 1 || *choice > options.size()) {
        throw std::runtime_error("font_family names no option");
    }
    const QStringList pieces = options.at(*choice - 1)->name.split(QLatin1Char('.'));
    if (pieces.size() < 2) {
        throw std::runtime_error("the font option has no family after its id");
    }
    return pieces.at(1) == QStringLiteral("默认") ? kDefaultFontFamily : pieces.at(1);
}
