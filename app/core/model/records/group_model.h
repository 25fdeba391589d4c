#pragma once
// A host group (box "groups", key `id`).

#include "core/common/json.h"

#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

template <class Record>
struct RecordFields;

class GroupModel : public vesk::VeskObject {
public:
    GroupModel() = default;
    GroupModel(QString id, QString name, QString color);

    static const RecordFields<GroupModel>& fields();
    static std::shared_ptr<GroupModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QString id;
    QString name;
    // Eight upper-case hexadecimal digits, alpha, red, green, blue; no prefix.
    QString color;
    int64_t syncStatus = 0;
    int64_t version = 1;
    std::optional<int64_t> hostNum = 0;  // stored and sent unchanged, never computed
};
