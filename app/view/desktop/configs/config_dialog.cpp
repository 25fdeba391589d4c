/*
 * Builds the field, hands it to a dialog card and suspends until the card reports how it was
 * closed. The parameters are taken by value because the coroutine outlives the call that started
 * it.
 */
#include "view/desktop/configs/config_dialog.h"

#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"

#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QCoro::Task<std::optional<QString>> askConfigValue(QString tips, QString current, bool numeric) {
    auto* body = new QWidget;
    body->setMinimumWidth(320);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("请输入新值"), body));
    auto* field = new QLineEdit(current, body);
    field->setObjectName(QStringLiteral("configValueField"));
    field->setPlaceholderText(QStringLiteral("请输入新值"));
    if (numeric) {
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    column->addWidget(field);
    ModalOverlay* overlay =
        openDialogCard({.title = QStringLiteral("修改 ") + tips,
                        .body = body,
                        .buttons = {QStringLiteral("取消"), QStringLiteral("确定")}});
    // Without an overlay there is no signal to wait for, so the caller gets the same answer as for
    // a cancel.
    if (overlay == nullptr) {
        co_return std::nullopt;
    }
    field->setFocus();
    // Only 1, the index of "确定" in the button list, counts as consent.
    const int answer = co_await qCoro(overlay, &ModalOverlay::finished);
    // The field lives until the overlay is deleted, after this resumes.
    if (answer != 1) {
        co_return std::nullopt;
    }
    co_return field->text();
}
