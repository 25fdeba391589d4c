/*
 * Draws one key box and turns a key press into a label for its owner. While the box has the focus,
 * event() claims a key before the application's shortcuts do, and keyPressEvent() then names it
 * and passes it to the callback. The box never changes its own text: a new key shows once the
 * owner makes a new box.
 */
#include "view/desktop/term/shortcut/shortcut_key_box.h"

#include "common/console.h"
#include "core/term/shortcut/key_labels.h"
#include "view/desktop/term/shortcut/shortcut_colors.h"

#include <QKeyEvent>
#include <QPainter>

ShortcutKeyBox::ShortcutKeyBox(QString text, std::function<void(const QString& label)> captured,
                               QWidget* parent)
    : QWidget(parent), _text(std::move(text)), _captured(std::move(captured)) {
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kShortcutControlSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool ShortcutKeyBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys that would fire an application shortcut are captured too.
        event->accept();
        // Accepting the override makes Qt deliver the key as an ordinary press, which brings it to
        // keyPressEvent().
        return true;
    }
    return QWidget::event(event);
}

bool ShortcutKeyBox::focusNextPrevChild(bool) {
    // Tab and Shift+Tab are keys to capture, not a move to the next widget.
    return false;
}

void ShortcutKeyBox::keyPressEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat()) {
        return;
    }
    const QString label = keyLabel(event->key(), event->modifiers());
    printLine(label);
    // A key without a label is dropped, so the callback never gets an empty string.
    if (!label.isEmpty()) {
        _captured(label.toUpper());
    }
}

void ShortcutKeyBox::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void ShortcutKeyBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hasFocus() ? QPen(kShortcutOnColor, 2) : Qt::NoPen);
    painter.setBrush(kShortcutOffColor);
    // Inset by 1 because the 2 wide focus outline straddles the rectangle's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kShortcutControlRadius,
                            kShortcutControlRadius);
    QFont font = this->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, _text);
}
