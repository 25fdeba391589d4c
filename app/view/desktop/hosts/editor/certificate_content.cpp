/*
 * Lists the stored keys as rows and uses one dialog form for both adding and editing them.
 * buildRows draws the rows from the service's certificates and runs again when that list signals a
 * change, so the dialogs do not touch the rows themselves. A dialog's confirm builds a
 * CertificateModel from the fields and hands the service's task to storeAndClose, which closes the
 * dialog or leaves it open for another try.
 */
#include "view/desktop/hosts/editor/certificate_content.h"

#include "common/async_task.h"
#include "core/common/instance_registry.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "view/common/form/password_field.h"
#include "view/common/overlays/overlay_host.h"
#include "view/desktop/hosts/editor/editor_dialog.h"
#include "view/desktop/hosts/editor/form_fields.h"
#include "view/desktop/hosts/editor/record_rows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

constexpr int kKeyTextLines = 8;

// The pointers do not own the fields; the dialog does, through its body. A copy is good just as
// long as the dialog lives, which is why the confirm handlers are connected with the dialog as
// context.
struct KeyFields {
    QLineEdit* name;
    QPlainTextEdit* keyText;
    PasswordField* passphrase;
};

// The dialogs' scrollable column: the name, the key text eight lines high and the masked
// passphrase.
QWidget* keyDialogBody(const QString& passphraseLabel, KeyFields& fields) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    fields.name = new QLineEdit;
    fields.name->setObjectName(QStringLiteral("keyNameField"));
    column->addWidget(labelled(QStringLiteral("证书名称"), fields.name, body));
    fields.keyText = new QPlainTextEdit;
    fields.keyText->setObjectName(QStringLiteral("keyTextField"));
    fields.keyText->setFixedHeight(fields.keyText->fontMetrics().lineSpacing() * kKeyTextLines +
                                   16);
    column->addWidget(labelled(QStringLiteral("私钥内容"), fields.keyText, body));
    fields.passphrase = new PasswordField(passphraseLabel, QString(), body);
    fields.passphrase->edit()->setObjectName(QStringLiteral("keyPassphraseField"));
    column->addWidget(fields.passphrase);
    scroll->setWidget(body);
    showThrough(scroll);
    return scroll;
}

EditorDialog* keyDialog(const QString& title, QWidget* body, const QString& confirmText) {
    auto* dialog = new EditorDialog(title, body, confirmText);
    // Half the window as it is when the dialog is made: 1200 pixels give 600, and a later resize
    // does not change it. Without a window no width is set, and EditorDialog::open then deletes
    // the dialog.
    if (QWidget* window = overlayHost()) {
        dialog->setFixedWidth(window->width() / 2);
    }
    return dialog;
}

// An empty field means no passphrase rather than an empty one, so clearing the field in the edit
// dialog removes the passphrase on save.
std::optional<QString> passphraseOf(const KeyFields& fields) {
    const QString text = fields.passphrase->text();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Stores the key and closes the dialog; the confirming button is off meanwhile, so a
// second click does not store it twice. A failure of the store leaves the dialog open.
QCoro::Task<> storeAndClose(QCoro::Task<> store, QPointer<EditorDialog> dialog) {
    // The dialog must be alive here. After the await it may be gone, as the user can cancel while
    // the store runs, and the QPointer then reads null.
    dialog->confirmButton()->setEnabled(false);
    std::exception_ptr failure;
    try {
        co_await std::move(store);
    } catch (...) {
        // Kept and rethrown at the end, so the button is enabled again first and the failure still
        // reaches whoever runs the task.
        failure = std::current_exception();
    }
    if (dialog && failure) {
        dialog->confirmButton()->setEnabled(true);
    } else if (dialog) {
        dialog->dismiss();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace

CertificateContent::CertificateContent(QWidget* parent)
    : QWidget(parent),
      _certificateServiceLogic(InstanceRegistry::findOrPut<CertificateServiceLogic>()),
      _addButton(new QToolButton(this)),
      _rows(new QVBoxLayout) {
    setObjectName(QStringLiteral("certificateContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    _addButton->setObjectName(QStringLiteral("addKeyButton"));
    column->addLayout(recordHeader(QStringLiteral("证书管理"), _addButton, this));
    column->addWidget(recordList(_rows, this), 1);
    connect(_addButton, &QToolButton::clicked, this,
            &CertificateContent::_showAddCertificateDialog);
    connect(&_certificateServiceLogic->state().certificates, &ObservableSignal::changed, this,
            &CertificateContent::buildRows);
    // The signal reports later changes, so what is already stored is drawn here. recordList must
    // have run by then: it adds the stretch that buildRows inserts above and gives _rows its
    // parent widget.
    buildRows();
}

void CertificateContent::buildRows() {
    clearRows(_rows);
    for (const auto& key : _certificateServiceLogic->state().certificates.get()) {
        RecordRow row = recordRow(QStringLiteral("keyRow"), key->id, key->name,
                                  QStringLiteral("证书长度: ") + QString::number(key->length),
                                  _rows->parentWidget());
        connect(row.edit, &QToolButton::clicked, this,
                [this, key] { _showEditCertificateDialog(key); });
        connect(row.remove, &QToolButton::clicked, this, [this, id = key->id] {
            runDetached(_certificateServiceLogic->deleteCertificate(id));
        });
        // The last layout item is the stretch, so a row goes in just before it: with two rows
        // present count() is 3 and the new one lands at index 2.
        _rows->insertWidget(_rows->count() - 1, row.widget);
    }
}

void CertificateContent::_showAddCertificateDialog() {
    // Made when the dialog opens, not on confirm, so a second try after a failed store sends the
    // same id.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    KeyFields fields{};
    EditorDialog* dialog =
        keyDialog(QStringLiteral("添加证书"),
                  keyDialogBody(QStringLiteral("私钥密码(可选)"), fields), QStringLiteral("添加"));
    dialog->setProperty("keyId", id);
    connect(dialog, &EditorDialog::confirmed, dialog,
            [service = _certificateServiceLogic, id, fields, dialog] {
                const QString keyText = fields.keyText->toPlainText();
                // The length is the number of UTF-16 units in the pasted text, line breaks
                // included, not the key size in bits.
                auto key = std::make_shared<CertificateModel>(
                    id, fields.name->text(), keyText.size(), keyText, passphraseOf(fields));
                runDetached(storeAndClose(service->addCertificate(key), dialog));
            });
    EditorDialog::open(dialog);
}

void CertificateContent::_showEditCertificateDialog(const std::shared_ptr<CertificateModel>& key) {
    KeyFields fields{};
    EditorDialog* dialog =
        keyDialog(QStringLiteral("编辑证书"), keyDialogBody(QStringLiteral("私钥密码"), fields),
                  QStringLiteral("保存"));
    fields.name->setText(key->name);
    fields.keyText->setPlainText(key->privateKey);
    fields.passphrase->edit()->setText(key->privateKeyPassword.value_or(QString()));
    // The length is the one of the text first added; a changed text does not move it.
    const QString length = QString::number(key->length);
    connect(dialog, &EditorDialog::confirmed, dialog,
            [service = _certificateServiceLogic, key, length, fields, dialog] {
                // A new object is filled and key is left alone, so the listed record keeps its
                // values if the store fails. The version counts from key too: 3 is sent as 4, and
                // as 4 again on a retry.
                auto edited = std::make_shared<CertificateModel>(
                    key->id, fields.name->text(), length.toLongLong(),
                    fields.keyText->toPlainText(), passphraseOf(fields));
                edited->version = key->version + 1;
                runDetached(storeAndClose(service->updateCertificate(edited), dialog));
            });
    EditorDialog::open(dialog);
}
