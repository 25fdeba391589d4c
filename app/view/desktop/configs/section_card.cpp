/*
 * Lays out the card's column once, in the constructor, and draws its background in paintEvent,
 * which asks cardColor afresh on each paint, so a new theme's colour appears with the next
 * repaint. The heading and the content are children, so they draw on top of that background.
 */
#include "view/desktop/configs/section_card.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/util/color_util.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSectionPadding = 16;
constexpr qreal kSectionCornerRadius = 12;

}  // namespace

QColor SectionCard::cardColor() {
    return adjustColorBrightness(currentAppTheme().scaffoldBackground,
                                 isDarkThemeModel() ? 0.82 : 0.95);
}

SectionCard::SectionCard(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sectionCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSectionPadding, kSectionPadding, kSectionPadding, kSectionPadding);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    QFont font = heading->font();
    font.setPixelSize(18);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    // The layout makes the content a child of the card, which then deletes it along with itself.
    layout->addWidget(content);
}

void SectionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cardColor());
    painter.drawRoundedRect(QRectF(rect()), kSectionCornerRadius, kSectionCornerRadius);
}
