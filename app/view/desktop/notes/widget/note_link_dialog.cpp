/*
 * Shows a small form for a link's text and address and passes both to the editor's insertLink once
 * the dialog is confirmed. The function returns while the dialog is still open; the rest happens
 * in the handler of the overlay's finished signal.
 */
#include "view/desktop/notes/widget/note_link_dialog.h"

#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/notes/widget/rich_text_edit.h"
#include "view/desktop/notes/widget/rich_text_translations.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>

void showNoteLinkDialog(RichTextEdit* editor) {
    auto* body = new QWidget;
    auto* form = new QFormLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLineEdit(editor->textCursor().selectedText(), body);
    text->setObjectName(QStringLiteral("linkText"));
    // Without a link at the cursor the value is undefined and toString() gives an empty field.
    auto* address = new QLineEdit(
        editor->currentCharAttributes().value(QStringLiteral("link")).toString(), body);
    address->setObjectName(QStringLiteral("linkAddress"));
    address->setMinimumWidth(280);
    form->addRow(richTextText(QStringLiteral("文字")), text);
    form->addRow(richTextText(QStringLiteral("链接")), address);
    DialogContent content;
    content.title = richTextText(QStringLiteral("插入链接"));
    content.body = body;
    content.buttons = {richTextText(QStringLiteral("取消")), richTextText(QStringLiteral("确定"))};
    ModalOverlay* overlay = openDialogCard(std::move(content));
    if (overlay == nullptr) {
        return;
    }
    address->setFocus();
    QPointer<RichTextEdit> target(editor);
    // The number is the place in content.buttons, so 1 is "确定" and reordering that list changes
    // its meaning. The fields are captured as plain pointers and have to exist when finished is
    // emitted.
    QObject::connect(overlay, &ModalOverlay::finished, editor, [target, text, address](int button) {
        if (button == 1 && target) {
            target->insertLink(text->text(), address->text());
        }
    });
}
