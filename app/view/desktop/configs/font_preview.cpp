/*
 * Renders the sample as rich text with the family, size and colour written into it. The theme is
 * read only when the text is set, so a new theme shows after a family change or in a newly built
 * preview.
 */
#include "view/desktop/configs/font_preview.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"

FontPreview::FontPreview(const Observable<QString>& family, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("fontPreview"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    // The handler keeps a reference to the observable, not a copy, so the observable has to
    // outlive its use here.
    connect(&family, &ObservableSignal::changed, this, [this, &family] { _show(family.get()); });
    _show(family.get());
}

void FontPreview::_show(const QString& family) {
    const AppTheme theme = currentAppTheme();
    QColor color = theme.text.bodyColor;
    if (isDarkThemeModel()) {
        color.setAlphaF(0.6f);
    }
    // Unescaped, an ampersand or angle bracket in a family name would be read as markup.
    const QString escaped = family.toHtmlEscaped();
    setText(QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; color:%3;\">"
                           "预览:%4:<b>BOLD/加粗, </b><i>ITALIC/斜体, </i>"
                           "<span style=\"color:#2196F3;\">AND COLOR</span></span>")
                .arg(QString(escaped).replace(QLatin1Char('\''), QStringLiteral("&#39;")))
                .arg(theme.text.bodyLargeSize)
                .arg(QStringLiteral("rgba(%1,%2,%3,%4)")
                         .arg(color.red())
                         .arg(color.green())
                         .arg(color.blue())
                         .arg(color.alphaF()),
                     escaped));
}
