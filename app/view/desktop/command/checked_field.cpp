/*
 * Puts a caption, a line edit and a hidden message in one column; the form calls check when it
 * saves, and nothing here reacts to typing.
 */
#include "view/desktop/command/checked_field.h"

#include "core/common/theme/custom_app_theme.h"
#include "view/desktop/hosts/editor/form_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CheckedField::CheckedField(const QString& name, const QString& label, const QString& emptyMessage,
                           QWidget* parent)
    : QWidget(parent),
      _edit(new QLineEdit),
      _message(new QLabel(this)),
      _emptyMessage(emptyMessage) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _edit->setObjectName(name);
    column->addWidget(labelled(label, _edit, this));
    // The name is derived from the field's: "commandGroupNameField" gives
    // "commandGroupNameFieldMessage".
    _message->setObjectName(name + QStringLiteral("Message"));
    QPalette palette = _message->palette();
    palette.setColor(QPalette::WindowText, currentAppTheme().scheme.error);
    _message->setPalette(palette);
    _message->hide();
    column->addWidget(_message);
}

// Only the empty string is refused; a single space passes. A passed check clears and hides the
// message of an earlier failure, so the form can be checked repeatedly.
bool CheckedField::check() {
    const bool passed = !_edit->text().isEmpty();
    _message->setText(passed ? QString() : _emptyMessage);
    _message->setVisible(!passed);
    return passed;
}
