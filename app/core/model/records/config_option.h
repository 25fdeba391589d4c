#pragma once
// One choice of an "option" setting; stored only inside its ConfigItem's `options`.

#include "core/common/json.h"

#include "vesk/object/vesk_object.h"

#include <QString>

#include <cstdint>

template <class Record>
struct RecordFields;

class ConfigOption : public vesk::VeskObject {
public:
    ConfigOption() = default;
    ConfigOption(int64_t id, QString name, QString tips)
        : id(id), name(std::move(name)), tips(std::move(tips)) {}

    static const RecordFields<ConfigOption>& fields();
    OrderedJson toJson() const;

    int64_t id = 0;  // counted from 1 within its setting; the setting's value holds it
    QString name;
    QString tips;
};
