/*
 * Resolves the stored font choice to a family name, turning "默认" into kDefaultFontFamily and
 * throwing when no option is chosen.
 */
#include "view/desktop/ui_font_choice.h"

#include "core/common/theme/custom_app_theme.h"

#include <stdexcept>

QString uiFontFamilyOf(const ConfigItem& fontFamily) {
    const std::optional<QString> family = fontFamily.chosenFontFamily();
    if (!family) {
        throw std::runtime_error("font_family names no font option");
    }
    return *family == QStringLiteral("默认") ? kDefaultFontFamily : *family;
}
