// HttpService::syncFromServer and updateLocalData: one backup fetched, decrypted and merged
// into the local records. A restore adds and updates; it never deletes a local record.

#include "common/async_task.h"
#include "common/console.h"
#include "common/ui_feedback.h"
#include "core/backup/auto_sync_hold.h"
#include "core/http/http_service.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/host/host_service_logic.h"
#include "core/logic/note_groups/note_groups_service_logic.h"
#include "core/logic/notes/notes_service_logic.h"
#include "platform/crypto/sync_cipher.h"

#include <stdexcept>

namespace {

using Hold = std::shared_ptr<AutoSyncHold>;

QCoro::Task<> holding(QCoro::Task<> operation, Hold) {
    co_await std::move(operation);
}

// Starts `apply` for each record of the list under `key`, in order, none awaited. A missing
// list or an element that is no record fails at that point; what was started stays.
template <class Record, class Apply>
void restoreList(const OrderedJson& document, const char* key, const Hold& hold, Apply apply) {
    for (const OrderedJson& element : reqArray(document, key)) {
        if (!element.is_object()) {
            throw JsonTypeError(std::string("an element of \"") + key + "\" is no object");
        }
        runDetached(holding(apply(Record::fromJson(element)), hold));
    }
}

}  // namespace

QCoro::Task<> HttpService::syncFromServer(QString backupId) {
    const QString password = co_await checkSynPwd();
    if (password.isEmpty()) {
        co_return;
    }
    try {
        const QString path = QStringLiteral("/synV2/one/") + backupId;
        const std::optional<OrderedJson> reply = co_await get(path);
        if (!reply || !reply->is_object()) {
            throw std::runtime_error("no backup came from the service");
        }
        const QString content = reqString(reqObject(*reply, "data"), "content");
        const QString text = decode(password, content);
        const OrderedJson document = parseJson(text.toUtf8());
        if (!document.is_object()) {
            throw JsonTypeError("the backup is no JSON object");
        }
        updateLocalData(document);
        UiFeedback::current().showSnackBar(QStringLiteral("Success"), QStringLiteral("同步成功"));
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Sync from server error: ") + QString::fromUtf8(error.what()));
        UiFeedback::current().showSnackBar(QStringLiteral("Error"),
                                           QStringLiteral("Failed to sync data from server"));
    }
}

void HttpService::updateLocalData(const OrderedJson& document) {
    // Released when the last started operation has ended: then one auto-sync at most.
    const Hold hold = std::make_shared<AutoSyncHold>();
    restoreList<HostModel>(document, "hosts", hold, [this](std::shared_ptr<HostModel> host) {
        return _hostService->getHostById(host->id) ? _hostService->updateHost(host)
                                                   : _hostService->addHost(host);
    });
    restoreList<CommandModel>(document, "commands", hold,
                              [this](std::shared_ptr<CommandModel> command) {
                                  return _commandService->getCommandById(command->id)
                                             ? _commandService->updateCommand(command)
                                             : _commandService->addCommand(command);
                              });
    restoreList<CertificateModel>(
        document, "certificates", hold, [this](std::shared_ptr<CertificateModel> certificate) {
            return _certificateService->getCertificateById(certificate->id)
                       ? _certificateService->updateCertificate(certificate)
                       : _certificateService->addCertificate(certificate);
        });
    restoreList<GroupModel>(document, "groups", hold, [this](std::shared_ptr<GroupModel> group) {
        return _groupService->getGroupById(group->id) ? _groupService->updateGroup(group)
                                                      : _groupService->addGroup(group);
    });
    restoreList<CommandGroupModel>(document, "commandGroups", hold,
                                   [this](std::shared_ptr<CommandGroupModel> group) {
                                       return _commandService->getCommandGroupById(group->id)
                                                  ? _commandService->updateCommandGroup(group)
                                                  : _commandService->addCommandGroup(group);
                                   });
    restoreList<NoteModel>(document, "notes", hold, [this](std::shared_ptr<NoteModel> note) {
        return _notesService->getNoteById(note->id) ? _notesService->updateNote(note)
                                                    : _notesService->addNote(note);
    });
    restoreList<NoteGroupModel>(document, "noteGroups", hold,
                                [this](std::shared_ptr<NoteGroupModel> group) {
                                    return _noteGroupsService->getGroupById(group->id)
                                               ? _noteGroupsService->updateGroup(group)
                                               : _noteGroupsService->addGroup(group);
                                });
    if (document.contains("forwards")) {
        restoreList<ForwardModel>(document, "forwards", hold,
                                  [this](std::shared_ptr<ForwardModel> forward) {
                                      return _forwardService->addForward(forward);
                                  });
    }
}
