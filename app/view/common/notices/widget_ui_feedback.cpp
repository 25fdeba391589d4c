/*
 * Carries out requests for notices and questions on top of the widget overlayHost() returns.
 * Notices are created and left to run by themselves. Questions are coroutines that open a dialog
 * card or a file dialog and stay suspended until it finishes. A card's result is the index of the
 * chosen button in the order the labels were passed, so the order of labels and the index compared
 * with the result must change together. A question that is not accepted comes back as false,
 * nullopt or an empty list.
 */
#include "view/common/notices/widget_ui_feedback.h"

#include "common/console.h"
#include "view/common/editors/term_editor.h"
#include "view/common/form/password_field.h"
#include "view/common/notices/snack_bar.h"
#include "view/common/notices/toast_flat.h"
#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/common/overlays/overlay_host.h"
#include "view/common/overlays/overlay_service.h"
#include "view/common/overlays/show_new_dialog.h"
#include "view/common/plain_label.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The label starts without a parent, so the caller has to pass it on to a layout or a dialog. A
// pixelSize of 0 keeps the label's own font size.
QLabel* textBody(const QString& text, int pixelSize = 0) {
    // Messages, host keys and a server's keyboard-interactive instructions: characters.
    auto* label = plainLabel(text, nullptr);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

const QStringList kSyncPasswordNotice = {
    QStringLiteral("云同步开启之前需设置同步密码:"),
    QStringLiteral("1.该密码仅保存在本地"),
    QStringLiteral("2.该密码用于加密您的主机数据，您的主机数据加密后才会同步云端"),
    QStringLiteral("3.该密码请勿忘记，是您解密主机数据的唯一依据，丢失无法找回"),
    QStringLiteral("4.主机数据通过多种加密算法进行加密，没有同步密码任何人无法获取您的主机数据"),
    QStringLiteral("5.如您之前使用过云同步，请输入之前的云同步密码"),
};

// The order is part of the meaning: callers take 1, the second label, as consent.
const QStringList kCancelOrConfirm = {QStringLiteral("取消"), QStringLiteral("确定")};

// Dialog contents are built outside the coroutines: g++ 12 rejects braced lists inside them.
DialogContent dialogContent(const QString& title, QWidget* body, const QStringList& buttons,
                            bool dismissible) {
    DialogContent content;
    content.title = title;
    content.body = body;
    content.buttons = buttons;
    content.dismissible = dismissible;
    return content;
}

// The system's file dialog, opened without a nested event loop; the chosen paths, none
// when it was cancelled or there is no window to open it over.
QCoro::Task<QStringList> pickPaths(QFileDialog::FileMode mode, QString title = QString(),
                                   QString start = QString()) {
    QWidget* host = overlayHost();
    if (host == nullptr) {
        co_return QStringList();
    }
    // The dialog is a child of the host and can be destroyed with it while the coroutine is
    // suspended. The guarded pointer then reads null, which is checked before the dialog is
    // touched again.
    const QPointer<QFileDialog> dialog = new QFileDialog(host, QString(), start);
    dialog->setFileMode(mode);
    if (!title.isEmpty()) {
        dialog->setWindowTitle(title);
    }
    if (mode == QFileDialog::Directory) {
        dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog) {
        co_return QStringList();
    }
    // The selection is read while the dialog still exists. Deletion is deferred because this code
    // may be running inside the dialog's own finished signal, and deleting the sender there would
    // pull it away mid-emission.
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    // The dialog may name a path even when it was cancelled, so the result decides and not whether
    // the list is empty.
    co_return result == QDialog::Accepted ? chosen : QStringList();
}

// Narrows pickPaths() to one path. A cancelled dialog and a missing host both arrive as an empty
// list, so the caller gets nullopt for either and cannot tell them apart. The strings are taken by
// value because a coroutine keeps its own copy of such parameters across suspensions.
QCoro::Task<std::optional<QString>> pickPath(QFileDialog::FileMode mode, QString title = QString(),
                                             QString start = QString()) {
    const QStringList chosen = co_await pickPaths(mode, std::move(title), std::move(start));
    if (chosen.isEmpty()) {
        co_return std::nullopt;
    }
    co_return chosen.first();
}

constexpr double kTermEditorWidthShare = 0.8;
constexpr int kSyncPasswordAreaHeight = 200;
constexpr int kSyncPasswordSpacing = 15;

}  // namespace

void WidgetUiFeedback::showToast(const QString& title, const QString& description, ToastKind kind,
                                 int displayMilliseconds) {
    if (QWidget* host = overlayHost()) {
        // No pointer is kept: the host owns the toast as its parent, and the toast deletes itself
        // once it closes.
        new ToastFlat(host, title, description, kind, displayMilliseconds);
    } else {
        printLine(title + ": " + description);
    }
}

void WidgetUiFeedback::showSnackBar(const QString& title, const QString& message,
                                    int displayMilliseconds, SnackBarPlace place) {
    if (QWidget* host = overlayHost()) {
        new SnackBar(host, title, message, displayMilliseconds, place);
    } else {
        printLine(title + ": " + message);
    }
}

void WidgetUiFeedback::showTermEditor(const QString& path) {
    if (QWidget* host = overlayHost()) {
        // The width is taken from the host at this moment: a host 1200 wide gives 960.
        showNewDialog(new TermEditor(path), host->width() * kTermEditorWidthShare);
    } else {
        printLine(QStringLiteral("Edit: ") + path);
    }
}

// The texts come in by reference, and the caller's strings may be gone once this suspends. All of
// them are therefore copied into the content before the first co_await; a use after it would need
// a copy of its own.
QCoro::Task<bool> WidgetUiFeedback::confirm(const QString& title, const QString& message,
                                            const QString& acceptText, const QString& rejectText,
                                            AcceptStyle acceptStyle) {
    // An empty message gives a null body instead of an empty label. The reject text goes in first,
    // which is what makes kReject 0 and kAccept 1 below.
    DialogContent content = dialogContent(title, message.isEmpty() ? nullptr : textBody(message),
                                          QStringList() << rejectText << acceptText, true);
    constexpr int kReject = 0;
    constexpr int kAccept = 1;
    // Danger marks the accepting button, while Guarded makes the rejecting one the default. With
    // another style both fields stay as dialogContent() left them.
    if (acceptStyle == AcceptStyle::Danger) {
        content.dangerButton = kAccept;
    } else if (acceptStyle == AcceptStyle::Guarded) {
        content.defaultButton = kReject;
    }
    const int answer = co_await showDialogCard(std::move(content));
    co_return answer == kAccept;
}

// Asks in two steps: a notice with a single button, then a card with two password fields. Being
// dismissed at the first step ends the whole question, so the second card is not opened.
QCoro::Task<std::optional<SyncPasswordEntry>> WidgetUiFeedback::askSyncPassword() {
    const int noticed = co_await showDialogCard(
        dialogContent(QStringLiteral("重要提示"), textBody(kSyncPasswordNotice.join('\n'), 16),
                      QStringList(QStringLiteral("我已知晓")), false));
    if (noticed == ModalOverlay::kDismissed) {
        co_return std::nullopt;
    }
    auto* area = new QWidget;
    area->setFixedHeight(kSyncPasswordAreaHeight);
    auto* column = new QVBoxLayout(area);
    column->setSpacing(kSyncPasswordSpacing);
    // This stretch and the one after the fields share the spare height, which centres the two
    // fields in the fixed area.
    column->addStretch();
    auto* first = new PasswordField(QStringLiteral("Password"), QStringLiteral("请输入密码"), area);
    auto* second =
        new PasswordField(QStringLiteral("Password"), QStringLiteral("请重复密码"), area);
    column->addWidget(first);
    column->addWidget(second);
    column->addStretch();
    ModalOverlay* overlay = openDialogCard(
        dialogContent(QStringLiteral("请设置云同步密码"), area, kCancelOrConfirm, false));
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    const int answer = co_await qCoro(overlay, &ModalOverlay::finished);
    // The fields live until the overlay is deleted, after this resumes.
    if (answer != 1) {
        co_return std::nullopt;
    }
    // Both entries go back as typed and are not compared here, so the caller has to be ready for
    // two that differ or are empty.
    co_return SyncPasswordEntry{first->text(), second->text()};
}

// Shows the address on one line and the key's type and fingerprint on the next. Only the second
// button, index 1, gives true; cancelling gives 0 and so false.
QCoro::Task<bool> WidgetUiFeedback::askTrustHostKey(HostKeyQuestion question) {
    const QString text = QStringLiteral("%1:%2\n%3 %4")
                             .arg(question.host)
                             .arg(question.port)
                             .arg(question.keyType, question.fingerprint);
    const int answer = co_await showDialogCard(
        dialogContent(QStringLiteral("未知的主机密钥"), textBody(text),
                      QStringList() << QStringLiteral("取消") << QStringLiteral("信任"), false));
    co_return answer == 1;
}

// The prompt is taken by value, so it stays valid in the coroutine for as long as the dialog is
// open. The result keeps two cases apart: nullopt when the question was not accepted, and a
// string, possibly empty, when it was.
QCoro::Task<std::optional<QString>> WidgetUiFeedback::askSecret(LoginPrompt prompt) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    if (!prompt.instruction.isEmpty()) {
        column->addWidget(textBody(prompt.instruction));
    }
    auto* field = new PasswordField(prompt.prompt, QStringLiteral("请输入密码"), body);
    field->setObjectName(QStringLiteral("loginPromptField"));
    if (prompt.echo) {
        field->toggleShown();
    }
    column->addWidget(field);
    // A password login takes the field as typed, also empty: its dialog has no other way
    // out, not even a click beside it.
    const bool password = prompt.method == LoginPrompt::Method::Password;
    const QStringList buttons = password ? QStringList(QStringLiteral("确定")) : kCancelOrConfirm;
    // The accepting button is the last one: index 0 when there is just the confirm button, 1 when
    // cancel stands before it.
    const int accept = int(buttons.size()) - 1;
    ModalOverlay* overlay = openDialogCard(dialogContent(prompt.title, body, buttons, false));
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    // Return in the field ends the dialog with the same index as the accepting button, so both
    // take one path below. With the overlay as context object the connection goes when the overlay
    // does, and the captured pointer is not used after that.
    QObject::connect(field->edit(), &QLineEdit::returnPressed, overlay,
                     [overlay, accept] { overlay->finish(accept); });
    field->edit()->setFocus();
    const int answer = co_await qCoro(overlay, &ModalOverlay::finished);
    // The field lives until the overlay is deleted, after this resumes.
    if (answer != accept) {
        co_return std::nullopt;
    }
    co_return field->text();
}

WidgetUiFeedback::WidgetUiFeedback(UpdateCard updateCard) : _updateCard(std::move(updateCard)) {}

void WidgetUiFeedback::offerUpdate(const UpdateOffer& offer) {
    QWidget* host = overlayHost();
    // Both conditions are checked before the card is built, so no widget is created that would
    // have no host to go to.
    if (!_updateCard || host == nullptr) {
        printUpdateOffer(offer);
        return;
    }
    OverlayService::showOverlay(host, _updateCard(offer));
}

// Not a coroutine itself: it hands on the task of pickPath(), whose own parameters take over the
// strings.
QCoro::Task<std::optional<QString>> WidgetUiFeedback::askFolder(QString title, QString start) {
    return pickPath(QFileDialog::Directory, std::move(title), std::move(start));
}

QCoro::Task<std::optional<QString>> WidgetUiFeedback::askFile() {
    return pickPath(QFileDialog::ExistingFile);
}

QCoro::Task<QStringList> WidgetUiFeedback::askFiles() {
    return pickPaths(QFileDialog::ExistingFiles);
}
