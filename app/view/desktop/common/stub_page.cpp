/*
 * Paints the title straight onto the widget, over the theme's page background if the page is
 * opaque; no child widgets are involved.
 */
#include "view/desktop/common/stub_page.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"

#include <QPainter>

namespace {

// Below the drag strip, clear of the caption buttons.
constexpr QPoint kTitleAt(24, 60);
constexpr int kTitlePixelSize = 22;

}  // namespace

StubPage::StubPage(const QString& title, bool opaque, QWidget* parent)
    : QWidget(parent), _title(title), _opaque(opaque) {
    // The paint reads the theme afresh, so a theme change needs only a repaint.
    connect(&mainThemeModel(), &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
}

void StubPage::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    QPainter painter(this);
    if (_opaque) {
        painter.fillRect(rect(), theme.scaffoldBackground);
    }
    QFont font = painter.font();
    font.setPixelSize(kTitlePixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(theme.text.bodyColor);
    // A page 800 wide gives the title a box of 776 by 40.
    painter.drawText(QRect(kTitleAt, QSize(width() - kTitleAt.x(), 40)),
                     Qt::AlignLeft | Qt::AlignTop, _title);
}
