/*
 * Offers the terminal encodings in a drop-down and writes the user's choice to pickedEncoding in
 * the form state held by AddLogic. The constructor does the whole work. An AddLogic must be
 * registered before it runs, since its state is used at once.
 */
#include "view/desktop/hosts/editor/term_content.h"

#include "core/common/const/terminal_encodings.h"
#include "core/common/instance_registry.h"
#include "core/hosts/add_logic.h"
#include "view/desktop/hosts/editor/form_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

TermContent::TermContent(QWidget* parent)
    : QWidget(parent), _logic(InstanceRegistry::find<AddLogic>()) {
    setObjectName(QStringLiteral("termContent"));
    AddState& form = *_logic->state;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(formHeading(QStringLiteral("终端设置"), this));

    QComboBox* encoding =
        dropDown(QStringLiteral("encodingField"), QStringLiteral("请选择终端编码分组"));
    for (const QString& name : encodings()) {
        encoding->addItem(name, name);
    }
    // An earlier pick wins over form.encoding, so a tab built again on the same form shows that
    // pick.
    const QString shown = form.pickedEncoding.get().value_or(form.encoding.get());
    // A stored name outside the list (written by another version, say) is offered too, so
    // that what the drop-down shows is still what a save stores.
    if (encoding->findData(shown) < 0) {
        encoding->addItem(shown, shown);
    }
    selectValue(encoding, shown);
    // activated comes from the user's choice and not from setCurrentIndex, so selectValue above
    // does not count as a pick.
    connect(encoding, &QComboBox::activated, this, [encoding, &form](int index) {
        form.pickedEncoding.set(encoding->itemData(index).toString());
    });
    column->addWidget(labelled(QStringLiteral("终端编码"), encoding, this));
    column->addStretch(1);
}
