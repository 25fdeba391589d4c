#pragma once
// The cloud backup's document and its upload. The document is one JSON object of eight
// lists in a fixed order, each record by its toJson; the caller hands the records in the
// order each list keeps (key order, host groups by sort key, notes newest first). The
// upload carries the document encrypted with the sync password ("content") and a summary
// of what it holds ("numberContent"), which the service shows in its list of backups.

#include "core/common/json.h"
#include "core/model/records/certificate_model.h"
#include "core/model/records/command_group_model.h"
#include "core/model/records/command_model.h"
#include "core/model/records/forward_model.h"
#include "core/model/records/group_model.h"
#include "core/model/records/host_model.h"
#include "core/model/records/note_group_model.h"
#include "core/model/records/note_model.h"

#include <QList>

#include <cstdint>
#include <memory>

struct BackupRecords {
    QList<std::shared_ptr<HostModel>> hosts;
    QList<std::shared_ptr<CommandModel>> commands;
    QList<std::shared_ptr<CertificateModel>> certificates;
    QList<std::shared_ptr<GroupModel>> groups;
    QList<std::shared_ptr<CommandGroupModel>> commandGroups;
    QList<std::shared_ptr<NoteModel>> notes;
    QList<std::shared_ptr<NoteGroupModel>> noteGroups;
    QList<std::shared_ptr<ForwardModel>> forwards;
};

OrderedJson backupDocument(const BackupRecords& records);

// Bytes in KiB, rounded to the nearest integer with halves away from zero.
int64_t roundedKiB(int64_t bytes);

// {"content", "numberContent"}: the compact document encrypted under the password, and the
// compact summary of the counts of the eight lists and the size of "content" in KiB.
OrderedJson backupUploadBody(const OrderedJson& document, const QString& password);
