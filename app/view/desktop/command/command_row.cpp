/*
 * Draws one command as an icon with two shortened lines and turns mouse events into the signals
 * tapped and menuRequested. The labels start empty; _elide fills them from the command and runs
 * again on each resize. A press only records which button started it, and the release decides
 * whether a signal is sent.
 */
#include "view/desktop/command/command_row.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/model/records/command_model.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QVBoxLayout>

namespace {

constexpr int kCommandIconSize = 22;

// Rejects mouse events made from touch input as well as those of other pointing devices such as a
// pen. An event that names no device counts as a mouse.
bool isMouse(const QMouseEvent* event) {
    const QPointingDevice* device = event->pointingDevice();
    return event->source() == Qt::MouseEventNotSynthesized &&
           (device == nullptr || device->type() == QInputDevice::DeviceType::Mouse);
}

}  // namespace

CommandRow::CommandRow(std::shared_ptr<CommandModel> command, QWidget* parent)
    : QWidget(parent),
      _command(std::move(command)),
      _title(plainLabel(QString(), this)),
      _subtitle(plainLabel(QString(), this)) {
    setObjectName(QStringLiteral("commandRow"));
    setProperty("commandId", _command->id);
    setCursor(Qt::PointingHandCursor);
    const AppTheme theme = currentAppTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        iconPixmap(AppIcon::Code, theme.iconColor, kCommandIconSize, devicePixelRatioF()));
    row->addWidget(icon);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    _title->setObjectName(QStringLiteral("commandTitle"));
    _subtitle->setObjectName(QStringLiteral("commandSubtitle"));
    QPalette subtitle = _subtitle->palette();
    subtitle.setColor(QPalette::WindowText, theme.textField.hintColor);
    _subtitle->setPalette(subtitle);
    for (QLabel* label : {_title, _subtitle}) {
        // Without Ignored the shortened text would set the label's minimum width, and the row
        // could not get narrower again.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->addWidget(label);
    }
    row->addLayout(text, 1);
    _elide();
}

void CommandRow::_elide() {
    // Both labels share one column, so the title's width serves for both. The text is cut from the
    // command, not from the label, so a wider row gets its text back.
    const int width = std::max(0, _title->width());
    // One line each: the code's own line breaks would make the row taller.
    const QString code = QString(_command->code).replace(QLatin1Char('\n'), QLatin1Char(' '));
    _title->setText(_title->fontMetrics().elidedText(_command->name, Qt::ElideRight, width));
    _subtitle->setText(_subtitle->fontMetrics().elidedText(code, Qt::ElideRight, width));
}

void CommandRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Qt has the layout place the labels before this handler runs, so the title already has its
    // new width.
    _elide();
}

void CommandRow::mousePressEvent(QMouseEvent* event) {
    // Another button held as well makes the comparison fail. Both flags are set anew on each
    // press, so a left press during a right press calls off the menu.
    _secondaryPressed = isMouse(event) && event->buttons() == Qt::RightButton;
    _primaryPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CommandRow::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (_secondaryPressed) {
        // Cleared before the signal, whose receiver may open a menu or replace the rows. Unlike a
        // tap, the menu also comes when the release is outside the row.
        _secondaryPressed = false;
        emit menuRequested(event->globalPosition().toPoint());
        return;
    }
    if (_primaryPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        _primaryPressed = false;
        emit tapped();
    }
}
