/*
 * Asks the user before a market action and then runs the request behind it. Each dialog is an
 * EditorDialog whose confirmed signal either just dismisses it or dismisses it and starts a
 * detached coroutine. storeAndUse and removeShared do that background work, and after a success
 * reply both load the market list through CommandMarketLogic, whose state the page listens to.
 * Nothing is handed back to the caller; the outcome shows as a toast or a changed list.
 */
#include "view/desktop/command_market/command_market_dialogs.h"

#include "common/async_task.h"
#include "common/ui_feedback.h"
#include "core/command_market/command_market_logic.h"
#include "core/common/instance_registry.h"
#include "core/common/util/date_util.h"
#include "core/http/api/command_market_api.h"
#include "core/http/api/reply_envelope.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "core/model/fields/record_id.h"
#include "view/common/editors/code_editor.h"
#include "view/desktop/command/command_share.h"
#include "view/desktop/hosts/editor/editor_dialog.h"

#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewWidth = 600;
constexpr int kPreviewHeight = 400;
constexpr int kPreviewPixels = 16;
constexpr int kAgreementWidth = 420;
constexpr int kAgreementHeight = 220;

// A dialog on the market's fixed dark fill, its texts white, "确定" white on a dark tint.
EditorDialog* darkDialog(const QString& title, QWidget* body, const QString& confirmText) {
    auto* dialog = new EditorDialog(title, body, confirmText);
    dialog->setFill(kCommandMarketDialogFill);
    // The rule reaches the labels inside the body as well. A later setStyleSheet on the dialog
    // replaces it whole, so a caller with its own sheet has to repeat the white, as
    // showCommandAgreement does.
    dialog->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    dialog->confirmButton()->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(0, 0, 0, 0.26);"
                       " border: none; border-radius: 8px; padding: 6px 16px; }"));
    return dialog;
}

// The entry is taken by value so that it lives in the coroutine's frame: the dialog and its
// handler may be gone before the first co_await resumes.
QCoro::Task<> storeAndUse(CommandMarketModel entry) {
    // The copy gets a fresh id and the root group, and its parameters are parsed from the content.
    auto command = std::make_shared<CommandModel>(newRecordId(), entry.title, entry.content,
                                                  CommandModel::parseCodeParams(entry.content),
                                                  getCurrentTimeStr(), kRootCommandGroupId);
    // Told only once the copy is stored: a failed store reaches the error route and the
    // service counts no download.
    const auto store = InstanceRegistry::findOrPut<CommandServiceLogic>();
    co_await store->addCommand(command);
    // The two ids differ: commandId names the market's entry, syncCommandId the local copy just
    // stored.
    OrderedJson body = OrderedJson::object();
    body["commandId"] = toJson(entry.id);
    body["syncCommandId"] = toJson(command->id);
    const std::optional<OrderedJson> reply =
        co_await CommandMarketApi::useCommandMarket(std::move(body));
    // Without any reply the coroutine ends with no toast, while the local copy stays stored.
    if (!reply) {
        co_return;
    }
    if (isSuccessReply(reply)) {
        showToastFlat(QStringLiteral("下载成功"), QStringLiteral("下载成功，可在快捷命令中查看"),
                      ToastKind::Success);
        const auto market = InstanceRegistry::findOrPut<CommandMarketLogic>();
        co_await market->loadMoreCommandMarket();
        co_return;
    }
    // value() works on objects only, so another kind of reply counts as having no message; a
    // message that is missing or not a string gives a toast with the title alone.
    const OrderedJson message =
        reply->is_object() ? reply->value("message", OrderedJson()) : OrderedJson();
    showToastFlat(QStringLiteral("下载失败"),
                  message.is_string() ? jsonToQString(message) : QString(), ToastKind::Error);
}

// Takes the id by value for the same reason as storeAndUse. The list is loaded again only after a
// success reply; otherwise the cards stay as they are.
QCoro::Task<> removeShared(QString syncCommandId) {
    const std::optional<OrderedJson> reply =
        co_await CommandMarketApi::removeCommandMarket(syncCommandId);
    if (isSuccessReply(reply)) {
        const auto market = InstanceRegistry::findOrPut<CommandMarketLogic>();
        co_await market->loadMoreCommandMarket();
    }
}

}  // namespace

void showCommandMarketPreview(const CommandMarketModel& entry) {
    CodeEditorOptions options;
    options.language = QStringLiteral("bash");
    options.fontPixelSize = kPreviewPixels;
    options.readOnly = true;
    QsciScintilla* code = createCodeEditor(options);
    code->setObjectName(QStringLiteral("marketPreviewCode"));
    code->setText(entry.content);
    code->setFixedWidth(kPreviewWidth);
    // The width is fixed but the height only capped, so longer code scrolls inside the editor
    // instead of stretching the dialog past 400 pixels.
    code->setMaximumHeight(kPreviewHeight);
    auto* dialog = new EditorDialog(QStringLiteral("命令预览"), code, QStringLiteral("关闭"));
    dialog->setObjectName(QStringLiteral("marketPreview"));
    // With the cancel button hidden, "关闭" is the one button left; it is the confirm button, so
    // confirmed is wired to a plain dismiss.
    dialog->cancelButton()->hide();
    dialog->confirmButton()->setStyleSheet(QStringLiteral("QPushButton { color: #2196F3; }"));
    QObject::connect(dialog, &EditorDialog::confirmed, dialog, &EditorDialog::dismiss);
    EditorDialog::open(dialog);
}

// The login is checked before anything is built: a user who is not signed in gets the toast and no
// dialog.
void downloadCommand(const CommandMarketModel& entry) {
    if (!InstanceRegistry::findOrPut<UserServiceLogic>()->isLogin()) {
        showToastFlat(QStringLiteral("下载失败"), QStringLiteral("你还未登录，请登录之后下载命令"),
                      ToastKind::Error);
        return;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("确定要下载该命令吗？"), body));
    auto* link = new QLabel(QStringLiteral("<a href=\"agreement\" style=\"color:#2196F3;"
                                           " text-decoration:none\">请务必阅读命令下载协议"
                                           "（下载即同意）</a>"),
                            body);
    link->setObjectName(QStringLiteral("agreementLink"));
    link->setCursor(Qt::PointingHandCursor);
    // The href "agreement" is only a marker. QLabel does not open links itself by default but
    // emits linkActivated, which shows the agreement without dismissing the download dialog.
    QObject::connect(link, &QLabel::linkActivated, link, [] { showCommandAgreement(); });
    column->addWidget(link);
    auto* dialog = darkDialog(QStringLiteral("下载命令"), body, QStringLiteral("确定"));
    dialog->setObjectName(QStringLiteral("marketDownloadDialog"));
    // The handler holds its own copy of the entry, since the caller's reference need not last
    // until the click.
    QObject::connect(dialog, &EditorDialog::confirmed, dialog, [dialog, entry] {
        dialog->dismiss();
        runDetached(storeAndUse(entry));
    });
    EditorDialog::open(dialog);
}

void showCommandAgreement() {
    auto* body = new QWidget;
    body->setFixedSize(kAgreementWidth, kAgreementHeight);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    for (const QString& paragraph : {
             QStringLiteral(
                 "1、本命令市场提供的所有命令和脚本均为开源或用户上传内容，我们不对其准确性、"
                 "可靠性、完整性或适用性做出任何保证。用户在使用任何命令或脚本前，请务必"
                 "进行充分的测试，并确保了解其工作原理及对系统可能产生的影响"),
             QStringLiteral(
                 "2、用户因使用本市场中的命令或脚本而产生的任何数据丢失、系统损坏或其他任何"
                 "形式的损失，均由用户自行承担，本市场及其运营者不承担任何责任。"),
             QStringLiteral(
                 "3、我们鼓励用户在使用前仔细阅读命令或脚本的文档和说明，并在必要时寻求专业"
                 "人士的帮助。如果用户发现任何命令或脚本存在错误、漏洞或其他问题，请及时向"
                 "我们报告，以便我们采取相应措施。"),
         }) {
        auto* label = new QLabel(paragraph, body);
        // Without wrapping, each paragraph would be a single line far wider than the 420 pixels of
        // the body.
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addStretch(1);
    auto* dialog = darkDialog(QStringLiteral("命令下载协议"), body, QStringLiteral("已了解"));
    dialog->setObjectName(QStringLiteral("marketAgreement"));
    dialog->cancelButton()->hide();
    // Replaces the sheet set by darkDialog. The #dialogTitle rule is more specific than the plain
    // QLabel rule, so the title is 70% white and the paragraphs stay fully white.
    dialog->setStyleSheet(
        QStringLiteral("QLabel { color: white; }"
                       " QLabel#dialogTitle { color: rgba(255, 255, 255, 0.7); }"));
    dialog->confirmButton()->setStyleSheet(
        QStringLiteral("QPushButton { color: #2196F3; background: transparent; border: none; }"));
    QObject::connect(dialog, &EditorDialog::confirmed, dialog, &EditorDialog::dismiss);
    EditorDialog::open(dialog);
}

void removeCommand(const CommandMarketModel& entry) {
    auto* dialog = darkDialog(QStringLiteral("确认"),
                              new QLabel(QStringLiteral("确定要从命令市场中删除分享的命令吗？")),
                              QStringLiteral("确定"));
    dialog->setObjectName(QStringLiteral("marketRemoveDialog"));
    // Only syncCommandId is kept for the click, because the removal request goes by that id and
    // not by the entry's own.
    QObject::connect(dialog, &EditorDialog::confirmed, dialog,
                     [dialog, syncCommandId = entry.syncCommandId] {
                         dialog->dismiss();
                         runDetached(removeShared(syncCommandId));
                     });
    EditorDialog::open(dialog);
}
