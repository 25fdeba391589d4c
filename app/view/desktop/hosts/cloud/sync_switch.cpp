/*
 * Draws a switch whose knob position is animated apart from its checked state. A change of state
 * starts slide(), the animation writes _position on each step and asks for a repaint, and painting
 * derives the knob's place from it. Colour and icon come from the checked state, so they change at
 * once while the knob is still moving.
 */
#include "view/desktop/hosts/cloud/sync_switch.h"

#include "view/common/icons/app_icons.h"
#include "view/common/theme/easing.h"
#include "view/common/theme/named_colors.h"

#include <QPainter>

namespace {

constexpr int kKnobInset = 3;
constexpr int kKnobIconSize = 12;

}  // namespace

SyncSwitch::SyncSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    _slide.setDuration(kSlideMilliseconds);
    _slide.setEasingCurve(easeInOutCurve());
    connect(&_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _position = value.toReal();
        update();
    });
    // toggled also fires for setChecked(), so a change made in code slides the knob just as a
    // click does.
    connect(this, &QAbstractButton::toggled, this, &SyncSwitch::slide);
}

void SyncSwitch::slide(bool on) {
    _slide.stop();
    // Starts from where the knob is now, so a flip in mid-slide doesn't jump: at 0.4 on the way to
    // on, it turns back from 0.4 to 0.
    _slide.setStartValue(_position);
    _slide.setEndValue(on ? 1.0 : 0.0);
    _slide.start();
}

QColor SyncSwitch::knobColor() const {
    return isChecked() ? NamedColors::green : NamedColors::red;
}

void SyncSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = knobColor();
    track.setAlpha(90);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    const QRectF area = QRectF(rect());
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);

    // With 46 x 26 pixels and an inset of 3, the knob is 20 wide and travels 20, so its left side
    // runs from 3 to 23.
    const qreal knob = area.height() - 2 * kKnobInset;
    const qreal travel = area.width() - 2 * kKnobInset - knob;
    const QRectF knobArea(kKnobInset + travel * _position, kKnobInset, knob, knob);
    painter.setBrush(knobColor());
    painter.drawEllipse(knobArea);
    const QPixmap icon = iconPixmap(isChecked() ? AppIcon::Sync : AppIcon::Close, Qt::white,
                                    kKnobIconSize, devicePixelRatioF());
    painter.drawPixmap(QPointF(knobArea.center().x() - kKnobIconSize / 2.0,
                               knobArea.center().y() - kKnobIconSize / 2.0),
                       icon);
}
