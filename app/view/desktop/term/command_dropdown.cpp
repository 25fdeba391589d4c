/*
 * Paints the offered commands directly, without child widgets, at a scroll position held in a
 * separate DropdownScroll. Rows come in through setRows, which fits the height and then the offset
 * to them; each changed() from the scroll object asks for a repaint, and paintEvent reads the
 * offset afresh. The list only refers to the scroll object and the commands, so the scroll object
 * must outlive it and the commands must live until setRows replaces them.
 */
#include "view/desktop/term/command_dropdown.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/model/shortcut_command/shortcut_command.h"
#include "view/common/theme/easing.h"
#include "view/common/theme/pixel_font.h"
#include "view/common/theme/surface_colors.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kScrollMs = 200;
constexpr qreal kDropdownCornerRadius = 8;
constexpr qreal kScrollBarThickness = 1;
constexpr int kCommandSize = 14;
constexpr int kDropdownDescriptionSize = 12;
constexpr int kRowPadding = 12;
constexpr double kTintOpacity = 0.8;

}  // namespace

DropdownScroll::DropdownScroll() {
    _animation.setDuration(kScrollMs);
    _animation.setEasingCurve(easeInOutCurve());
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _offset = value.toDouble();
        emit changed();
    });
    // The last step is reported while the animation still counts as running, so one more repaint
    // after it has stopped is needed to take the scroll bar away.
    connect(&_animation, &QVariantAnimation::finished, this, &DropdownScroll::changed);
}

// Starts from the present offset, so a new target during a scroll continues without a jump. The
// target is used as given; offsetOfRow yields one within the list's range.
void DropdownScroll::animateTo(double offset) {
    _animation.stop();
    _animation.setStartValue(_offset);
    _animation.setEndValue(offset);
    _animation.start();
}

void DropdownScroll::jumpTo(double offset) {
    _animation.stop();
    if (offset != _offset) {
        _offset = offset;
        emit changed();
    }
}

CommandDropdown::CommandDropdown(QWidget* window, DropdownScroll& scroll)
    : QWidget(window), _scroll(scroll) {
    setObjectName(QStringLiteral("commandDropdown"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 90));
    setGraphicsEffect(shadow);
    // update has several overloads, so the one without arguments must be picked by type.
    connect(&_scroll, &DropdownScroll::changed, this, qOverload<>(&QWidget::update));
}

void CommandDropdown::setRows(QList<const ShortcutCommand*> rows, int selectedIndex) {
    _rows = std::move(rows);
    _selectedIndex = selectedIndex;
    const int extent = static_cast<int>(_rows.size()) * kRowHeight;
    // The resize must come before the offset check, because _maximumOffset reads height(). Going
    // from 10 rows to 7 keeps the height at 300 but lowers the largest offset from 180 to 336 -
    // 300 = 36, and a list scrolled to 180 is moved to 36.
    resize(kWidth, std::clamp(extent, kMinimumHeight, kMaximumHeight));
    if (_scroll.offset() > _maximumOffset()) {
        _scroll.jumpTo(_maximumOffset());
    }
    update();
}

double CommandDropdown::_maximumOffset() const {
    // The lower bound matters for short lists: one row is 48 high in a panel of 70, and -22
    // becomes 0.
    return std::max(0.0, static_cast<double>(_rows.size()) * kRowHeight - height());
}

double CommandDropdown::offsetOfRow(int index) const {
    // With 10 rows the largest offset is 180: row 2 gives 96 and comes to the top, while row 5
    // would need 240 and gets 180. An index of -1 gives 0.
    return std::clamp(static_cast<double>(index) * kRowHeight, 0.0, _maximumOffset());
}

void CommandDropdown::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kDropdownCornerRadius, kDropdownCornerRadius);
    painter.fillPath(outline, pageTint({1.0, static_cast<float>(kTintOpacity)},
                                       {1.0, static_cast<float>(kTintOpacity)}));
    // Keeps the selected row's fill and the text inside the rounded corners.
    painter.setClipPath(outline);

    const QFont commandFont = pixelFont(font(), kCommandSize);
    const QFont descriptionFont = pixelFont(font(), kDropdownDescriptionSize);
    const QFontMetrics commandMetrics(commandFont);
    const QFontMetrics descriptionMetrics(descriptionFont);
    const int textWidth = width() - 2 * kRowPadding;
    const double offset = _scroll.offset();
    // Skips the rows above the view but keeps one that is partly visible: an offset of 100 gives
    // row 2, whose top is 96 - 100 = -4. At a height of 300 the loop then draws up to row 8 at 284
    // and stops at row 9, at 332.
    const int first = std::max(0, static_cast<int>(offset / kRowHeight));
    for (int index = first; index < _rows.size(); ++index) {
        const qreal top = index * kRowHeight - offset;
        if (top >= height()) {
            break;
        }
        const QRectF row(0, top, width(), kRowHeight);
        const bool selected = index == _selectedIndex;
        if (selected) {
            QColor fill = theme.primaryColor;
            fill.setAlphaF(0.16f);
            painter.fillRect(row, fill);
        }
        const ShortcutCommand& command = *_rows.at(index);
        painter.setFont(commandFont);
        painter.setPen(selected ? theme.primaryColor : theme.text.bodyColor);
        // Drawing at a point places the text's baseline there, so the ascent is added to the 6
        // left free above the command.
        painter.drawText(QPointF(kRowPadding, top + 6 + commandMetrics.ascent()),
                         commandMetrics.elidedText(command.command(), Qt::ElideRight, textWidth));
        painter.setFont(descriptionFont);
        painter.setPen(selected ? theme.primaryColor : QColor(Qt::gray));
        painter.drawText(
            QPointF(kRowPadding,
                    top + 6 + commandMetrics.height() + 2 + descriptionMetrics.ascent()),
            descriptionMetrics.elidedText(command.description(), Qt::ElideRight, textWidth));
    }

    const double extent = static_cast<double>(_rows.size()) * kRowHeight;
    if (_scroll.isScrolling() && extent > height()) {
        // The thumb takes the same share of the height as the view takes of the list. With 10 rows
        // the length is 300 * 300 / 480 = 187.5, and at the largest offset of 180 it starts at
        // 112.5, so it ends exactly at 300.
        const qreal length = height() * height() / extent;
        const qreal at = offset / extent * height();
        QColor thumb = theme.scrollBar.thumb.isValid() ? theme.scrollBar.thumb : QColor(Qt::gray);
        painter.setPen(Qt::NoPen);
        painter.setBrush(thumb);
        painter.drawRoundedRect(
            QRectF(width() - kScrollBarThickness - 1, at, kScrollBarThickness, length), 1, 1);
    }
}
