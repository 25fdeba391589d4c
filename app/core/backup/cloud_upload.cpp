// HttpService::autoSync and syncToServer: the whole local data, encrypted with the sync
// password, posted as one backup.

#include "common/console.h"
#include "common/ui_feedback.h"
#include "core/backup/backup_document.h"
#include "core/http/api/reply_envelope.h"
#include "core/http/http_service.h"
#include "core/logic/group/group_state.h"
#include "core/storage/box_names.h"
#include "core/storage/vesk_helper.h"

#include <algorithm>

namespace {

// Every stored record of the box, in key order.
template <class Record>
QCoro::Task<QList<std::shared_ptr<Record>>> storedRecords(QString box) {
    // The box is awaited into a local variable, which keeps it open to this function while its
    // values are read.
    const std::shared_ptr<vesk::Box<Record>> opened =
        co_await VeskHelper::instance().openBox<Record>(box);
    QList<std::shared_ptr<Record>> records;
    for (auto& record : opened->values()) {
        records.append(std::move(record));
    }
    co_return records;
}

QCoro::Task<BackupRecords> collectRecords() {
    BackupRecords records;
    records.hosts = co_await storedRecords<HostModel>(kHostsBox);
    records.commands = co_await storedRecords<CommandModel>(kCommandsBox);
    records.certificates = co_await storedRecords<CertificateModel>(kCertificatesBox);
    records.groups = co_await storedRecords<GroupModel>(kGroupsBox);
    // The box gives key order, but the document wants groups by sort key. A stable sort leaves
    // groups with equal sort keys in key order, so unchanged data gives the same list each time.
    std::stable_sort(
        records.groups.begin(), records.groups.end(), [](const auto& first, const auto& second) {
            return GroupState::getSortKey(first->name) < GroupState::getSortKey(second->name);
        });
    records.commandGroups = co_await storedRecords<CommandGroupModel>(kCommandGroupsBox);
    records.notes = co_await storedRecords<NoteModel>(kNotesBox);
    // The comparison is reversed to put the newest first: notes updated at 5, 9 and 5 come out as
    // 9, 5, 5, with the two equal ones still in key order.
    std::stable_sort(records.notes.begin(), records.notes.end(),
                     [](const auto& first, const auto& second) {
                         return first->updatedAt.microsecondsSinceEpoch() >
                                second->updatedAt.microsecondsSinceEpoch();
                     });
    records.noteGroups = co_await storedRecords<NoteGroupModel>(kNoteGroupsBox);
    records.forwards = co_await storedRecords<ForwardModel>(kForwardsBox);
    co_return records;
}

}  // namespace

// The bound is a bare pointer used across suspensions, so the caller must keep it alive until this
// task ends, as runAndSignal does by holding its SyncRun. It goes to the password step, which
// pauses it while the user is asked; the upload runs with the count going on.
QCoro::Task<> HttpService::autoSync(SyncBound* bound) {
    const QString password = co_await checkSynPwd(bound);
    if (password.isEmpty()) {
        co_return;
    }
    showToastFlat(QStringLiteral("同步中"), QStringLiteral("数据同步中，请稍等"));
    const bool synced = co_await syncToServer(password);
    // There is no message for the other case here, because syncToServer has already shown one.
    if (synced) {
        showToastFlat(QStringLiteral("同步完成"), QStringLiteral("全部数据已同步完成"),
                      ToastKind::Success);
    }
}

// The password is taken by value, so the coroutine has its own copy while it waits for the boxes
// and the network.
QCoro::Task<bool> HttpService::syncToServer(QString password) {
    // Set from the service's reply alone. An error while collecting, encrypting or posting leaves
    // it false and so reaches the same failure message as a refused backup.
    bool accepted = false;
    try {
        const BackupRecords records = co_await collectRecords();
        const OrderedJson body = backupUploadBody(backupDocument(records), password);
        const QString path = QStringLiteral("/synV2");
        const std::optional<OrderedJson> reply = co_await postJson(path, body);
        // A service that answers and refuses the backup has not stored it.
        accepted = isSuccessReply(reply);
    } catch (const std::exception& error) {
        printLine(QStringLiteral("Sync to server error: ") + QString::fromUtf8(error.what()));
    }
    if (!accepted) {
        UiFeedback::current().showSnackBar(QStringLiteral("Error"),
                                           QStringLiteral("Failed to sync data to server"));
    }
    co_return accepted;
}
