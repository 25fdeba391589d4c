/*
 * Draws one side menu row and feeds pointer moves and presses back to the menu. Entering or
 * leaving reports a hover key to MenuLogic, and a change of the shared selected or hovered key
 * comes back through followState(), which retargets the tint. Painting reads the selection, theme
 * and translation afresh, so those signals need no more than a repaint.
 */
#include "view/desktop/menu/menu_item.h"

#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/i18n/messages.h"
#include "core/menu/menu_logic.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kHorizontalMargin = 12;
constexpr int kItemIconSize = 20;
constexpr qreal kItemCornerRadius = 8;
constexpr qreal kFullTint = 0.10;
const QColor kBetaOrange(0xFF, 0x98, 0x00);

}  // namespace

MenuItem::MenuItem(MenuEntry entry, std::shared_ptr<MenuState> state, QWidget* parent)
    : QWidget(parent), _entry(std::move(entry)), _state(std::move(state)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Both values start at their final state without a fade: an item built while selected begins
    // at 1.0, and followState() sees no change to animate.
    _tintShare = _tintTarget = isHighlighted() ? 1.0 : 0.0;
    _tint.setDuration(kTintMilliseconds);
    _tint.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&_tint, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _tintShare = value.toDouble();
        update();
    });
    connect(&_state->selected, &ObservableSignal::changed, this, &MenuItem::followState);
    connect(&_state->hovered, &ObservableSignal::changed, this, &MenuItem::followState);
    connect(&mainThemeModel(), &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
    connect(&currentLocale(), &ObservableSignal::changed, this, qOverload<>(&QWidget::update));
}

QString MenuItem::label() const {
    return translate(_entry.labelKey);
}

bool MenuItem::isSelected() const {
    return _state->selected.get() == _entry.key;
}

bool MenuItem::isHighlighted() const {
    return isSelected() || _state->hovered.get() == _entry.key;
}

QSize MenuItem::sizeHint() const {
    return {200, kHeight};
}

void MenuItem::followState() {
    const double target = isHighlighted() ? 1.0 : 0.0;
    // Only a changed target restarts the fade, and it starts from the share reached so far. If the
    // pointer leaves at 0.4, the tint runs from 0.4 back to 0 instead of jumping to 1 first.
    if (target != _tintTarget) {
        _tintTarget = target;
        _tint.stop();
        _tint.setStartValue(_tintShare);
        _tint.setEndValue(target);
        _tint.start();
    }
    // Needed even when the target stays the same: selecting an item that is already hovered keeps
    // 1.0 but changes its colour and weight.
    update();
}

void MenuItem::enterEvent(QEnterEvent*) {
    InstanceRegistry::findOrPut<MenuLogic>()->setHover(_entry.key);
}

void MenuItem::leaveEvent(QEvent*) {
    InstanceRegistry::findOrPut<MenuLogic>()->setHover(std::nullopt);
}

void MenuItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit tapped(_entry.key);
    }
}

void MenuItem::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(8, 2, -8, -2);
    QColor tint = theme.scheme.onSurface;
    tint.setAlphaF(static_cast<float>(kFullTint * _tintShare));
    QPainterPath shape;
    shape.addRoundedRect(box, kItemCornerRadius, kItemCornerRadius);
    painter.fillPath(shape, tint);

    const bool selected = isSelected();
    const QColor color = selected ? theme.scheme.primary : theme.iconColor;
    // The box is inset by 8, so the icon starts at 8 + 12 = 20 and the text at 20 + 20 + 12 = 52.
    const int left = static_cast<int>(box.left()) + kHorizontalMargin;
    painter.drawPixmap(left, (height() - kItemIconSize) / 2,
                       iconPixmap(_entry.icon, color, kItemIconSize, devicePixelRatioF()));
    QFont font = painter.font();
    font.setBold(selected);
    painter.setFont(font);
    painter.setPen(color);
    const QString text = label();
    const QRect textBox(left + kItemIconSize + 12, 0, width(), height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (_entry.beta) {
        QFont small = font;
        small.setBold(true);
        small.setPixelSize(10);
        // Measured with the label's own font, bold while selected, so the tag moves along with the
        // wider text. A label 30 wide puts the tag at 52 + 30 + 8 = 90.
        const int textWidth = QFontMetrics(font).horizontalAdvance(text);
        const QString beta = QStringLiteral("BETA");
        const QRect tag(textBox.left() + textWidth + 8, height() / 2 - 8,
                        QFontMetrics(small).horizontalAdvance(beta) + 10, 16);
        QPainterPath tagShape;
        tagShape.addRoundedRect(QRectF(tag), 4, 4);
        painter.fillPath(tagShape, kBetaOrange);
        painter.setFont(small);
        painter.setPen(Qt::white);
        painter.drawText(tag, Qt::AlignCenter, beta);
    }
}
