#pragma once
// A saved command of the quick-command panel (box "commands", key `id`). Its text may hold
// parameters written "{[$", name, "]}"; `codeParams` lists them as JSON objects
// {"index": {"start", "end"}, "content", "paramName"}, offsets in UTF-16 code units.

#include "core/common/json.h"

#include "vesk/object/vesk_object.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// The group id of the root, outside every command group.
inline const QString kRootCommandGroupId = QStringLiteral("0");

template <class Record>
struct RecordFields;

class CommandModel : public vesk::VeskObject {
public:
    CommandModel() = default;
    using CodeParams = QList<OrderedJson>;

    CommandModel(QString id, QString name, QString code, std::optional<CodeParams> codeParams,
                 QString createTime, std::optional<QString> groupId = kRootCommandGroupId);

    // One parameter map per "{[$name]}" in `code`, in order; the empty list when none.
    static CodeParams parseCodeParams(const QString& code);
    // The "paramName" of one parameter map; the empty text when it has none (a market
    // command's maps come from the service as they are).
    static QString paramNameOf(const OrderedJson& param);

    static const RecordFields<CommandModel>& fields();
    // "codeParams" and "groupId" may be missing or null (both then null).
    static std::shared_ptr<CommandModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QString id;
    QString name;
    QString code;
    std::optional<CodeParams> codeParams;
    std::optional<QString> groupId;
    QString createTime;  // local time, "yyyy-MM-dd HH:mm:ss"
    int64_t version = 1;
    int64_t syncStatus = 0;
    int64_t share = 0;
};
