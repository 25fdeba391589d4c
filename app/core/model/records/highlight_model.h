#pragma once
// A colouring rule for terminal output (box "highlights", key `id`).

#include "core/common/json.h"

#include "vesk/binary/date_time.h"
#include "vesk/object/vesk_object.h"

#include <QString>

template <class Record>
struct RecordFields;

class HighlightModel : public vesk::VeskObject {
public:
    HighlightModel() = default;
    HighlightModel(QString id, QString name, QString regex, QString color, vesk::DateTime createdAt)
        : id(std::move(id)),
          name(std::move(name)),
          regex(std::move(regex)),
          color(std::move(color)),
          createdAt(createdAt) {}

    static const RecordFields<HighlightModel>& fields();
    OrderedJson toJson() const;

    QString id;
    QString name;
    QString regex;  // its matches in terminal output are coloured
    QString color;  // "#" and six hexadecimal digits, red, green, blue
    vesk::DateTime createdAt = vesk::DateTime::fromMillisecondsSinceEpoch(0);
};
