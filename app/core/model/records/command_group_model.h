#pragma once
// A group of saved commands (box "commandGroups", key `id`).

#include "core/common/json.h"

#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>
#include <memory>

template <class Record>
struct RecordFields;

class CommandGroupModel : public vesk::VeskObject {
public:
    CommandGroupModel() = default;
    CommandGroupModel(QString id, QString name, QString createTime);

    static const RecordFields<CommandGroupModel>& fields();
    // Every key is required.
    static std::shared_ptr<CommandGroupModel> fromJson(const OrderedJson& json);
    OrderedJson toJson() const;

    QString id;
    QString name;
    QString createTime;  // local time, "yyyy-MM-dd HH:mm:ss"
    int64_t version = 1;
    int64_t syncStatus = 0;
};
