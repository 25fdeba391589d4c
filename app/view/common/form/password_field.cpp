/*
 * Stacks a caption above a line edit that has a trailing eye action. Pressing the eye flips the
 * edit's echo mode and swaps the icon; the echo mode itself is the only record of whether the text
 * shows.
 */
#include "view/common/form/password_field.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/common/icons/app_icons.h"
#include "view/common/plain_label.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

PasswordField::PasswordField(const QString& label, const QString& hint, QWidget* parent)
    : QWidget(parent), _edit(new QLineEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // A keyboard-interactive prompt is the server's text.
    auto* caption = plainLabel(label, this);
    // palette() gives a constant reference, so the change is made on a copy and set back.
    QPalette captionPalette = caption->palette();
    captionPalette.setColor(QPalette::WindowText, currentAppTheme().textField.labelColor);
    caption->setPalette(captionPalette);
    layout->addWidget(caption);
    _edit->setObjectName(QStringLiteral("passwordFieldEdit"));
    _edit->setPlaceholderText(hint);
    _edit->setEchoMode(QLineEdit::Password);
    // 8226 is the code point of the bullet, U+2022.
    _edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    // The eye says what a press does: an open eye shows the hidden text, a crossed-out eye
    // hides it again.
    _eye = _edit->addAction(coloredIcon(AppIcon::Visibility, currentAppTheme().iconColor),
                            QLineEdit::TrailingPosition);
    _eye->setObjectName(QStringLiteral("passwordEye"));
    connect(_eye, &QAction::triggered, this, &PasswordField::toggleShown);
    layout->addWidget(_edit);
}

void PasswordField::toggleShown() {
    // Read before the echo mode changes, since isShown() derives its answer from that mode.
    const bool show = !isShown();
    _edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    _eye->setIcon(coloredIcon(show ? AppIcon::VisibilityOff : AppIcon::Visibility,
                              currentAppTheme().iconColor));
}
