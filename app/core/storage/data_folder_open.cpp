/*
 * Opens the application's boxes in a fixed order and turns the first exception into a value that
 * can be shown to the user. The record type given for each box ties its name to the model stored
 * in it. Nothing here closes the boxes opened before a failure, and the ones after it are not
 * tried.
 */
#include "core/storage/data_folder_open.h"

#include "common/utf16.h"
#include "core/model/records/active_status_model.h"
#include "core/model/records/certificate_model.h"
#include "core/model/records/command_group_model.h"
#include "core/model/records/command_model.h"
#include "core/model/records/config_item.h"
#include "core/model/records/forward_model.h"
#include "core/model/records/group_model.h"
#include "core/model/records/highlight_model.h"
#include "core/model/records/host_model.h"
#include "core/model/records/note_group_model.h"
#include "core/model/records/note_model.h"
#include "core/model/records/user_model.h"
#include "core/storage/box_names.h"
#include "core/storage/data_folder.h"

#include "vesk/vesk.h"

#include <cerrno>
#include <exception>

namespace {

template <class Record>
void openRecordBox(const QString& name) {
    // VeskHelper::openBox lower-cases its names too, so "commandGroups" is "commandgroups" in both
    // places and the later open meets this same box. This call goes past VeskHelper and leaves no
    // mark in its _ready table, which is why the secrets are still loaded on the first open there.
    vesk::Vesk().openBox<Record>(toUtf8Lossy(name.toLower()));
}

void openBoxes() {
    openRecordBox<HostModel>(kHostsBox);
    openRecordBox<GroupModel>(kGroupsBox);
    openRecordBox<CertificateModel>(kCertificatesBox);
    openRecordBox<CommandModel>(kCommandsBox);
    openRecordBox<CommandGroupModel>(kCommandGroupsBox);
    openRecordBox<NoteModel>(kNotesBox);
    openRecordBox<NoteGroupModel>(kNoteGroupsBox);
    openRecordBox<ForwardModel>(kForwardsBox);
    openRecordBox<HighlightModel>(kHighlightsBox);
    openRecordBox<ConfigItem>(kConfigsBox);
    openRecordBox<UserModel>(kUserBox);
    openRecordBox<ActiveStatusModel>(kActiveStatusBox);
}

}  // namespace

QString DataFolderFailure::message() const {
    // The reason is left out when the folder is in use; the other text ends with it.
    return inUse ? QStringLiteral("Korvane 已在运行，数据目录：") + folder
                 : QStringLiteral("无法打开数据目录 ") + folder + QStringLiteral("：") + reason;
}

std::optional<DataFolderFailure> openEveryBox() {
    try {
        openBoxes();
        return std::nullopt;
    } catch (const vesk::FileSystemError& error) {
        // flock's answer when another process holds the lock.
        const bool inUse = error.errorNumber() == EWOULDBLOCK;
        // Only this handler looks at an error number, so the two below report inUse as false.
        return DataFolderFailure{inUse, productFolder(), QString::fromStdString(error.message())};
    } catch (const vesk::VeskError& error) {
        return DataFolderFailure{false, productFolder(), QString::fromStdString(error.message())};
    } catch (const std::exception& error) {
        return DataFolderFailure{false, productFolder(), QString::fromUtf8(error.what())};
    }
}
