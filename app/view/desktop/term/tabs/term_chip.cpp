/*
 * Paints one rounded chip and turns mouse events into signals, holding no link to the tab it
 * stands for. Label and selection are set at construction and not changed here, so showing another
 * state takes a new chip. The widget is 4 pixels larger than the painted chip at the top and
 * right; `body` is the shared measure for painting and for accepting a choice.
 */
#include "view/desktop/term/tabs/term_chip.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int kHeight = 32;
constexpr int kLabelPadding = 12;
constexpr int kMinimumBodyWidth = 40;
constexpr int kCloseIconSize = 16;
// Red at half opacity under the white cross.
const QColor kCloseBackground(0xF4, 0x43, 0x36, 0x80);

}  // namespace

TermChip::TermChip(const QString& label, bool selected, QWidget* parent)
    : QWidget(parent), _label(label), _selected(selected), _close(new QToolButton(this)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    _close->setObjectName(QStringLiteral("termChipClose"));
    _close->setFocusPolicy(Qt::NoFocus);
    _close->setCursor(Qt::PointingHandCursor);
    _close->setIcon(coloredIcon(AppIcon::Close, Qt::white, kCloseIconSize));
    _close->setIconSize(QSize(kCloseIconSize, kCloseIconSize));
    _close->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; "
                                         "background: rgba(%2, %3, %4, %5); }")
                              .arg(kCloseSize / 2)
                              .arg(kCloseBackground.red())
                              .arg(kCloseBackground.green())
                              .arg(kCloseBackground.blue())
                              .arg(kCloseBackground.alphaF()));
    _close->hide();
    connect(_close, &QToolButton::clicked, this, &TermChip::closeClicked);
}

QRect TermChip::body() const {
    return rect().adjusted(0, kCloseReach, -kCloseReach, 0);
}

QSize TermChip::sizeHint() const {
    // A text 60 wide gives 60 + 24 + 4 = 88; one 10 wide would give a body of 34, which is raised
    // to 40 and ends at 44.
    const int text = fontMetrics().horizontalAdvance(_label);
    return {std::max(kMinimumBodyWidth, text + 2 * kLabelPadding) + kCloseReach,
            kHeight + kCloseReach};
}

void TermChip::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF chip = body();
    QPainterPath shape;
    shape.addRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter.fillPath(shape, _selected ? theme.chip.selected : theme.chip.background);
    painter.setPen(theme.chip.label);
    painter.drawText(chip, Qt::AlignCenter, _label);
}

void TermChip::enterEvent(QEnterEvent*) {
    _hovered = true;
    // Placed on each entry, as the width may have changed since the last. Moving on to the button
    // does not count as leaving, because it is a child of the chip.
    _close->setGeometry(width() - kCloseSize, 0, kCloseSize, kCloseSize);
    _close->show();
    _close->raise();
}

void TermChip::leaveEvent(QEvent*) {
    _hovered = false;
    _close->hide();
}

void TermChip::mousePressEvent(QMouseEvent* event) {
    // A press on the chip already selected is ignored, which spares the strip a needless rebuild.
    if (event->button() == Qt::LeftButton && body().contains(event->position().toPoint()) &&
        !_selected) {
        emit chosen();
    }
}

void TermChip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit menuRequested(event->globalPosition().toPoint());
    }
}
