/*
 * Shares a command to the market in three steps: a confirmation, a dialog for the category, and
 * the request itself. Each step starts from the result of the one before, and the command is
 * handed along as a shared pointer, so it outlives the row it came from. The category dialog stays
 * open until the market reports success, which lets the user try again after a failure.
 */
#include "view/desktop/command/command_share.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/command_market/command_market_logic.h"
#include "core/common/instance_registry.h"
#include "core/http/api/command_market_api.h"
#include "core/http/api/reply_envelope.h"
#include "core/logic/user/user_service_logic.h"
#include "core/model/records/command_model.h"
#include "view/common/form/busy_button.h"
#include "view/common/overlays/dialog_card.h"
#include "view/common/overlays/modal_overlay.h"
#include "view/desktop/hosts/editor/editor_dialog.h"
#include "view/desktop/hosts/editor/form_fields.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The market's own filters, which name no category a command can be shared in.
bool isMarketFilter(int64_t id) {
    return id == 0 || id == 1;
}

QCoro::Task<> postShare(QPointer<EditorDialog> dialog, std::shared_ptr<CommandModel> command,
                        int64_t classId) {
    // The dialog is used untested here, so the call must be made while it exists, as the confirm
    // handler does. After the co_await it may be gone and has to be tested.
    BusyButton busy(dialog->confirmButton());
    OrderedJson body = OrderedJson::object();
    body["title"] = toJson(command->name);
    body["content"] = toJson(command->code);
    body["share"] = 1;
    body["classId"] = classId;
    body["syncCommandId"] = toJson(command->id);
    const std::optional<OrderedJson> reply =
        co_await CommandMarketApi::shareCommandMarket(std::move(body));
    // No reply at all ends the attempt without a message from here, and the dialog stays open.
    if (!reply) {
        co_return;
    }
    if (isSuccessReply(reply)) {
        busy.keepDisabled();
        if (dialog) {
            dialog->dismiss();
        }
        showToastFlat(QStringLiteral("分享成功"), QStringLiteral("恭喜你已经成功分享到命令市场"),
                      ToastKind::Success);
        // Runs detached, so closing the dialog does not wait for the market list.
        runDetached(InstanceRegistry::findOrPut<CommandMarketLogic>()->loadMoreCommandMarket());
        co_return;
    }
    const OrderedJson message =
        reply->is_object() ? reply->value("message", OrderedJson()) : OrderedJson();
    showToastFlat(QStringLiteral("分享失败"),
                  message.is_string() ? jsonToQString(message) : QString(), ToastKind::Error);
}

void showCommandClassDialog(const std::shared_ptr<CommandModel>& command) {
    auto* classes = dropDown(QStringLiteral("shareClassBox"), QString());
    for (const CommandMarketClassModel& category :
         InstanceRegistry::findOrPut<CommandMarketLogic>()->state->classes.get()) {
        if (!isMarketFilter(category.id)) {
            // The explicit type keeps the stored id readable by toLongLong on platforms where
            // int64_t is another type than qlonglong.
            classes->addItem(category.name, QVariant::fromValue<qlonglong>(category.id));
        }
    }
    // A combo box selects its first entry by itself when it is filled. Undoing that forces a
    // deliberate choice.
    classes->setCurrentIndex(-1);
    auto* dialog = new EditorDialog(QStringLiteral("命令分类"),
                                    labelled(QStringLiteral("选择分类"), classes, nullptr),
                                    QStringLiteral("确定"));
    dialog->setObjectName(QStringLiteral("shareClassDialog"));
    dialog->setFill(kCommandMarketDialogFill);
    dialog->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    QObject::connect(dialog, &EditorDialog::confirmed, dialog, [dialog, classes, command] {
        // Zero can stand for "nothing chosen" because the filter above keeps id 0 out of the list:
        // of the ids 0, 1 and 5 only 5 can be picked.
        const int64_t classId =
            classes->currentIndex() < 0 ? 0 : classes->currentData().toLongLong();
        if (classId == 0) {
            showToastFlat(QStringLiteral("输入不能为空"), QStringLiteral("请选择命令分类"),
                          ToastKind::Error);
            return;
        }
        runDetached(postShare(QPointer<EditorDialog>(dialog), command, classId));
    });
    EditorDialog::open(dialog);
}

}  // namespace

// The login is tested first, so a user who is not logged in sees no dialog, just the message.
void shareConfirmDialog(const std::shared_ptr<CommandModel>& command) {
    if (!InstanceRegistry::findOrPut<UserServiceLogic>()->isLogin()) {
        showToastFlat(QStringLiteral("分享失败"), QStringLiteral("你还未登录，请登录之后分享命令"),
                      ToastKind::Error);
        return;
    }
    auto* text = new QLabel(QStringLiteral("确定要将该命令分享到命令市场吗？"));
    ModalOverlay* overlay = openDialogCard(
        {QStringLiteral("确认"), text, {QStringLiteral("取消"), QStringLiteral("确定")}});
    if (overlay == nullptr) {
        return;
    }
    QObject::connect(overlay, &ModalOverlay::finished, [command](int result) {
        // The result follows the order of the buttons given above: 1 is the second one, the
        // confirmation. Other results end the sharing here.
        if (result == 1) {
            showCommandClassDialog(command);
        }
    });
}
