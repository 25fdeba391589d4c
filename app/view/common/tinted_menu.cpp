/*
 * Builds a menu whose colours come from the theme current at the call, so a menu made later picks
 * up a changed theme.
 */
#include "view/common/tinted_menu.h"

#include "core/common/theme/custom_app_theme.h"

namespace {

constexpr int kMenuItemHeight = 48;
constexpr double kMenuOpacity = 0.8;

}  // namespace

QMenu* createTintedMenu(QWidget* parent, const QString& objectName) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(objectName);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Without this the window behind the style sheet's 0.8 alpha would be opaque and nothing would
    // show through.
    menu->setAttribute(Qt::WA_TranslucentBackground);
    const QColor tint = currentAppTheme().scaffoldBackground;
    menu->setStyleSheet(QStringLiteral("QMenu { background: rgba(%1, %2, %3, %4); border: none; }"
                                       "QMenu::item { min-height: %5px; padding: 0 24px; }")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(kMenuOpacity)
                            .arg(kMenuItemHeight));
    return menu;
}
