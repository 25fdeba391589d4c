/*
 * Draws a checkable button as a pill with a knob at one end, taking its colours from the current
 * theme at every paint.
 */
#include "view/common/form/toggle_switch.h"

#include "core/common/theme/custom_app_theme.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kWidth, kHeight);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const AppTheme theme = currentAppTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(rect());
    QColor off = theme.text.bodyColor;
    off.setAlphaF(0.3f);
    painter.setBrush(isChecked() ? theme.primaryColor : off);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal inset = 3;
    const qreal knob = track.height() - 2 * inset;
    // With a 44 by 24 track the knob is 24 - 2 * 3 = 18 wide, so its left edge is at 3 when off
    // and at 44 - 3 - 18 = 23 when on.
    const qreal left = isChecked() ? track.width() - inset - knob : inset;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(left, inset, knob, knob));
}
