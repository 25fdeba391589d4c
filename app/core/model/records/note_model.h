#pragma once
// A note (box "notes", key `id`): rich text (`type` 0, `content` the editor's delta
// document as JSON text) or Markdown (`type` 1, `content` the source).

#include "core/common/json.h"

#include "vesk/binary/date_time.h"
#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

inline const QString kNewNoteTitle = QStringLiteral("新建笔记");

template <class Record>
struct RecordFields;

class NoteModel : public vesk::VeskObject {
public:
    NoteModel() = default;
    // A null `plainText` becomes the empty text; a null `syncStatus`, `version` or `type`
    // becomes 0.
    NoteModel(QString id, QString title, QString content, vesk::DateTime createdAt,
              vesk::DateTime updatedAt, QString groupId, std::optional<QString> plainText,
              std::optional<int64_t> syncStatus = std::nullopt,
              std::optional<int64_t> version = std::nullopt,
              std::optional<int64_t> type = std::nullopt);

    static const RecordFields<NoteModel>& fields();
    // "id", "createdAt" and "updatedAt" are required; the other texts give the empty text
    // and the integers 0 when missing or null.
    static std::shared_ptr<NoteModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QString id;
    QString title;
    QString content;
    vesk::DateTime createdAt = vesk::DateTime::fromMillisecondsSinceEpoch(0);
    vesk::DateTime updatedAt = vesk::DateTime::fromMillisecondsSinceEpoch(
        0);  // the notes list is ordered by it, newest first
    QString groupId;
    QString plainText;  // the text without formatting
    int64_t syncStatus = 0;
    int64_t version = 0;
    int64_t type = 0;  // 0 rich text, 1 Markdown
};
