/*
 * Draws a rounded box that widens from 42 to 450 pixels to show a text field, and hands the
 * field's text to `sendToEveryTab`. Clicks and the field's loss of focus lead to `_setExpanded`,
 * which flips the state and starts an animation of the width. Each animation step goes through
 * `_layOut`, which places the children by state and width together, so a change to either must end
 * in a call to it.
 */
#include "view/desktop/term/status/expandable_input_box.h"

#include "common/timer_source.h"
#include "core/common/instance_registry.h"
#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/term/send_to_all.h"
#include "core/term/term_logic.h"
#include "view/common/icons/app_icons.h"
#include "view/common/theme/easing.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

#include <chrono>
#include <cmath>

namespace {

constexpr int kBoxIconSize = 16;
constexpr int kFieldTextSize = 14;
constexpr qreal kFoldedRadius = 25;
constexpr qreal kExpandedRadius = 10;
constexpr int kInnerEdge = 6;

QToolButton* iconButton(QWidget* parent, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // A focusable button would take the keyboard from the field when pressed, and an empty field
    // would then fold the box under the click.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kBoxIconSize, kBoxIconSize));
    return button;
}

}  // namespace

ExpandableInputBox::ExpandableInputBox(QWidget* parent)
    : QWidget(parent),
      _state(InstanceRegistry::findOrPut<TermLogic>()->state),
      _icon(iconButton(this, QStringLiteral("sendAllIcon"))),
      _field(new QLineEdit(this)),
      _send(iconButton(this, QStringLiteral("sendAllSend"))) {
    setObjectName(QStringLiteral("sendAllBox"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    _icon->setToolTip(QStringLiteral("发送命令到所有终端"));
    _field->setObjectName(QStringLiteral("sendAllInput"));
    _field->setPlaceholderText(QStringLiteral("在此处输入命令将发送到所有活动终端"));
    _field->setFrame(false);
    _field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    QFont font = _field->font();
    font.setPixelSize(kFieldTextSize);
    _field->setFont(font);
    _field->installEventFilter(this);
    const auto paintIcons = [this] {
        const QColor color = currentAppTheme().iconColor;
        _icon->setIcon(coloredIcon(AppIcon::Computer, color, kBoxIconSize));
        _send->setIcon(coloredIcon(AppIcon::Send, color, kBoxIconSize));
        update();
    };
    paintIcons();
    connect(&mainThemeModel(), &ObservableSignal::changed, this, paintIcons);
    connect(_icon, &QToolButton::clicked, this, [this] { _setExpanded(true); });
    connect(_field, &QLineEdit::returnPressed, this, &ExpandableInputBox::sendAllIterm);
    connect(_send, &QToolButton::clicked, this, &ExpandableInputBox::sendAllIterm);
    _animation.setDuration(kAnimationMilliseconds);
    _animation.setEasingCurve(easeInOutCurve());
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _shownWidth = value.toDouble();
        _layOut();
    });
    // Needed before the first show: it sets the folded width and hides the field and the send
    // button.
    _layOut();
}

void ExpandableInputBox::sendAllIterm() {
    // The text is read now, but clearing waits, so whatever the field holds when the timer fires
    // is removed.
    sendToEveryTab(*_state, _field->text());
    const QPointer<QLineEdit> field = _field;
    TimerSource::singleShot(std::chrono::milliseconds(kClearMilliseconds), this, [field] {
        field->clear();
        field->setFocus(Qt::OtherFocusReason);
    });
}

void ExpandableInputBox::_setExpanded(bool expanded) {
    // Asking an open box to open starts no animation but still returns the keyboard to the field,
    // so a click beside it is enough.
    if (expanded == _expanded) {
        if (expanded) {
            _field->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    _expanded = expanded;
    _animation.stop();
    // Starting from the shown width keeps a reversal smooth: folded again at 200 pixels, the box
    // shrinks from 200 to 42. Both ends are doubles because the animation interpolates between
    // values of one type.
    _animation.setStartValue(_shownWidth);
    _animation.setEndValue(double(expanded ? kExpandedWidth : kFoldedWidth));
    _animation.start();
    _layOut();
    if (expanded) {
        _field->setFocus(Qt::OtherFocusReason);
    }
}

void ExpandableInputBox::_layOut() {
    const int width = int(std::lround(_shownWidth));
    setFixedWidth(width);
    const int button = kHeight - 2 * 2;
    _icon->setGeometry(_expanded ? kInnerEdge : (width - button) / 2, 2, button, button);
    _field->setVisible(_expanded);
    _send->setVisible(_expanded);
    if (_expanded) {
        // At the full 450 the send button starts at 416 and the field runs from 38 over 374
        // pixels. As the widening begins at 42, the field's width would be 8 - 38 - 4 = -34 and is
        // held at 0.
        const int sendLeft = width - kInnerEdge - button;
        _send->setGeometry(sendLeft, 2, button, button);
        const int fieldLeft = kInnerEdge + button + 4;
        _field->setGeometry(fieldLeft, 0, std::max(0, sendLeft - fieldLeft - 4), kHeight);
    }
    update();
}

void ExpandableInputBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height caps the radius: folded, 25 becomes 16 and the ends are half circles;
    // expanded, 10 stays.
    const qreal radius =
        std::min<qreal>(_expanded ? kExpandedRadius : kFoldedRadius, height() / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, currentAppTheme().scaffoldBackground);
}

void ExpandableInputBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _setExpanded(true);
    }
}

bool ExpandableInputBox::eventFilter(QObject* watched, QEvent* event) {
    // The focus reason is not looked at, so an empty box also folds when its window loses the
    // keyboard.
    if (watched == _field && event->type() == QEvent::FocusOut && _field->text().isEmpty()) {
        _setExpanded(false);
    }
    return false;
}
