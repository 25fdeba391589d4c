/*
 * Builds a text box with a message line under it and keeps both styled from the current theme. The
 * constructor lays them out, styles them once and then again on each theme change. Setting a
 * message fills and shows the label and flags the box through a dynamic property, which the style
 * sheet turns into a coloured border.
 */
#include "view/common/form/form_field.h"

#include "core/common/theme/custom_app_theme.h"
#include "core/common/theme/main_theme_model.h"
#include "core/common/util/color_util.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kFormFieldRadius = 10;
constexpr int kFormFieldHeight = 48;
constexpr int kFormMessagePixelSize = 12;

// The box stands off the page background in both themes.
QColor fieldFill(const AppTheme& theme) {
    return adjustColorBrightness(theme.scaffoldBackground,
                                 theme.brightness == Brightness::Dark ? 1.8 : 0.95);
}

}  // namespace

FormField::FormField(const QString& hint, Echo echo, QWidget* parent)
    : QWidget(parent), _edit(new QLineEdit(this)), _message(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _edit->setPlaceholderText(hint);
    _edit->setEchoMode(echo == Echo::Hidden ? QLineEdit::Password : QLineEdit::Normal);
    _edit->setFixedHeight(kFormFieldHeight);
    column->addWidget(_edit);
    _message->setObjectName(QStringLiteral("formFieldMessage"));
    _message->hide();
    column->addWidget(_message);
    _restyle();
    // The style sheet holds fixed colour values, so it has to be built anew when the theme
    // changes.
    connect(&mainThemeModel(), &ObservableSignal::changed, this, &FormField::_restyle);
}

void FormField::setMessage(const std::optional<QString>& message) {
    _message->setText(message.value_or(QString()));
    _message->setVisible(message.has_value());
    _edit->setProperty("error", message.has_value());
    // Qt does not re-evaluate a property selector when the property changes; removing and
    // reapplying the style makes the [error="true"] rule take or lose effect.
    _edit->style()->unpolish(_edit);
    _edit->style()->polish(_edit);
}

QString FormField::message() const {
    // isVisibleTo asks whether the label would show if this field did, so the message is reported
    // even before the window is on screen.
    return _message->isVisibleTo(this) ? _message->text() : QString();
}

void FormField::_restyle() {
    const AppTheme theme = currentAppTheme();
    const QString fill = fieldFill(theme).name();
    // The border keeps its width in every state, so the text never moves; only a field in
    // error shows it.
    _edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 2px solid %1; "
                                        "border-radius: %2px; padding: 0 12px; }"
                                        "QLineEdit[error=\"true\"] { border-color: %3; }")
                             .arg(fill)
                             .arg(kFormFieldRadius)
                             .arg(theme.textField.errorBorderColor.name()));
    _message->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; padding-left: 12px;")
                                .arg(theme.textField.errorBorderColor.name())
                                .arg(kFormMessagePixelSize));
}
