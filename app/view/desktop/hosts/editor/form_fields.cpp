/*
 * Creates the captions, fields, drop-downs and menu styling the editor's forms are put together
 * from. textField chains the parts: it makes the line edit, binds it to the observable text and
 * wraps it with its caption. Theme colours are read when a piece is made or marked, so they stay
 * as they were until that is done again.
 */
#include "view/desktop/hosts/editor/form_fields.h"

#include "core/common/theme/custom_app_theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHeadingPixels = 18;
constexpr double kMenuMarkOpacity = 0.8;

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, currentAppTheme().textField.labelColor);
    label->setPalette(palette);
    return label;
}

}  // namespace

QLabel* formHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    QFont font = heading->font();
    font.setPixelSize(kHeadingPixels);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(caption(label, box));
    // The box takes the field over, so callers may create it without a parent.
    field->setParent(box);
    column->addWidget(field);
    return box;
}

void bindText(QLineEdit* edit, Observable<QString>& text) {
    edit->setText(text.get());
    // textEdited reports typing but not setText, so filling the field above does not write back to
    // the text. The text is captured by reference and must outlive the edit.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&text](const QString& typed) { text.set(typed); });
}

QWidget* textField(const QString& name, const QString& label, const QString& hint,
                   Observable<QString>& text, QWidget* parent) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    bindText(edit, text);
    return labelled(label, edit, parent);
}

QComboBox* dropDown(const QString& name, const QString& hint) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    return box;
}

void selectValue(QComboBox* box, const QString& value) {
    // An empty value clears the choice without a search; findData gives -1 for a value that is not
    // in the list, which clears it as well.
    box->setCurrentIndex(value.isEmpty() ? -1 : box->findData(value));
}

void markMenuEntry(QPushButton* entry, bool selected) {
    const AppTheme theme = currentAppTheme();
    const bool dark = theme.brightness == Brightness::Dark;
    QColor markFill = theme.primaryColor;
    markFill.setAlphaF(kMenuMarkOpacity);
    QColor text = theme.text.bodyColor;
    QColor fill = Qt::transparent;
    if (selected && dark) {
        fill = markFill;
        text = theme.scheme.onPrimary;
    } else if (selected) {
        text = theme.primaryColor;
    }
    // HexArgb keeps the alpha: 0.8 * 255 is 204, so the mark's fill is written as #cc followed by
    // the colour, and the transparent one as #00000000.
    entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 16px;"
                                        " border-radius: 8px; border: none; color: %1;"
                                        " background: %2; }")
                             .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb)));
}
