// HttpService::syncFromServer and updateLocalData: one backup fetched, decrypted and merged
// into the local records. A restore adds and updates; it never deletes a local record.

#include "common/async_task.h"
#include "common/console.h"
#include "common/ui_feedback.h"
#include "core/backup/auto_sync_hold.h"
#include "core/http/http_service.h"
#include "core/http/request_address.h"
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

// The unnamed parameter does the work: a coroutine keeps its by-value parameters in its frame, so
// this share of the hold lives until the awaited operation has ended, whether it succeeds or
// throws.
QCoro::Task<> holding(QCoro::Task<> operation, Hold) {
    co_await std::move(operation);
}

// Starts `apply` for each record of the list under `key`, in order, none awaited. A missing
// list or an element that is no record fails at that point; what was started stays.
template <class Record, class Apply>
void restoreList(const OrderedJson& document, const char* key, const Hold& hold, Apply apply) {
    for (const OrderedJson& element : reqArray(document, key)) {
        // With a list of a record, a number and another record, the first record is already being
        // merged when the number throws; the second record and the lists after this one are then
        // not read.
        if (!element.is_object()) {
            throw JsonTypeError(std::string("an element of \"") + key + "\" is no object");
        }
        // A QCoro task begins to run when it is called, so the operation may already be under way,
        // or even done, before its wrapper takes a share of the hold. The caller's own share
        // covers that gap.
        runDetached(holding(apply(Record::fromJson(element)), hold));
    }
}

// The same, merging each record into the service with its upsert.
template <class Service, class Record>
void restoreList(const OrderedJson& document, const char* key, const Hold& hold,
                 const std::shared_ptr<Service>& service, RecordFinder<Service, Record> find,
                 RecordWriter<Service, Record> update, RecordWriter<Service, Record> add) {
    // The lambda is called inside the loop, before this function returns, so what it captures by
    // reference is still alive at each call.
    restoreList<Record>(document, key, hold, [&](std::shared_ptr<Record> record) {
        return service->upsert(std::move(record), find, update, add);
    });
}

}  // namespace

QCoro::Task<> HttpService::syncFromServer(QString backupId) {
    // Awaited outside the try block: an error thrown while the password is looked up goes to the
    // caller and not to the messages below.
    const QString password = co_await checkSynPwd();
    if (password.isEmpty()) {
        co_return;
    }
    try {
        const QString path = QStringLiteral("/synV2/one/") + pathSegment(backupId);
        const std::optional<OrderedJson> reply = co_await get(path);
        // Covers both a missing reply and one that is JSON but no object, since the lookups below
        // need an object.
        if (!reply || !reply->is_object()) {
            throw std::runtime_error("no backup came from the service");
        }
        const QString content = reqString(reqObject(*reply, "data"), "content");
        const QString text = decode(password, content);
        // Parsing and the object check come before updateLocalData, so decrypted text that is no
        // JSON object changes no local record.
        const OrderedJson document = parseJson(text.toUtf8());
        if (!document.is_object()) {
            throw JsonTypeError("the backup is no JSON object");
        }
        // Returns once the operations are started, without waiting for them. The catch below
        // covers fetching, decrypting and reading the backup; an error inside a detached operation
        // does not reach it.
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
    // The service and record types are deduced from the service pointer and its member functions,
    // so those three functions must work on the same record type.
    restoreList(document, "hosts", hold, _hostService, &HostServiceLogic::getHostById,
                &HostServiceLogic::updateHost, &HostServiceLogic::addHost);
    restoreList(document, "commands", hold, _commandService, &CommandServiceLogic::getCommandById,
                &CommandServiceLogic::updateCommand, &CommandServiceLogic::addCommand);
    restoreList(document, "certificates", hold, _certificateService,
                &CertificateServiceLogic::getCertificateById,
                &CertificateServiceLogic::updateCertificate,
                &CertificateServiceLogic::addCertificate);
    restoreList(document, "groups", hold, _groupService, &GroupServiceLogic::getGroupById,
                &GroupServiceLogic::updateGroup, &GroupServiceLogic::addGroup);
    // Command groups live in the command service too; the member functions passed here, not the
    // service, make the difference from the "commands" list.
    restoreList(document, "commandGroups", hold, _commandService,
                &CommandServiceLogic::getCommandGroupById, &CommandServiceLogic::updateCommandGroup,
                &CommandServiceLogic::addCommandGroup);
    restoreList(document, "notes", hold, _notesService, &NotesServiceLogic::getNoteById,
                &NotesServiceLogic::updateNote, &NotesServiceLogic::addNote);
    restoreList(document, "noteGroups", hold, _noteGroupsService,
                &NoteGroupsServiceLogic::getGroupById, &NoteGroupsServiceLogic::updateGroup,
                &NoteGroupsServiceLogic::addGroup);
    // This list may be absent, while each of the seven above is required. Forwards go straight to
    // addForward without the find and update steps of upsert, so the record type has to be named.
    if (document.contains("forwards")) {
        restoreList<ForwardModel>(document, "forwards", hold,
                                  [this](std::shared_ptr<ForwardModel> forward) {
                                      return _forwardService->addForward(forward);
                                  });
    }
}
